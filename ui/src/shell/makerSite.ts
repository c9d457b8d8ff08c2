/* The maker's web site: news, online help and support live under it. */
export const makerSiteHost = 'tarnwick.com';
export const makerSite = `https://${makerSiteHost}`;

/** This product's download page. */
export const downloadPageUrl = `${makerSite}/kavelopro/`;
