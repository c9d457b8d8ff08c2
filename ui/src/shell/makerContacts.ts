/*
 * The maker's contacts, a build setting in config/maker.json read by the
 * about dialog and the PIN recovery dialog alike. A contact left empty
 * there is not shown anywhere: the program never offers a made-up address.
 */
import makerConfig from '../../../config/maker.json';

export interface MakerContacts {
  /** The web site, an https address. */
  readonly site: string;
  readonly email: string;
  /** International digits only, as WhatsApp's chat links want them. */
  readonly whatsapp: string;
  readonly phone: string;
  readonly phone2: string;
  readonly address: string;
  readonly supportHours: string;
}

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

export function readMakerContacts(config: unknown): MakerContacts {
  const c = typeof config === 'object' && config !== null ? (config as Record<string, unknown>) : {};
  const site = text(c.site);
  return {
    site: /^https:\/\//i.test(site) ? site : '',
    email: /^[^\s@/?#]+@[^\s@/?#]+$/.test(text(c.email)) ? text(c.email) : '',
    whatsapp: text(c.whatsapp).replace(/\D/g, ''),
    phone: text(c.phone),
    phone2: text(c.phone2),
    address: text(c.address),
    supportHours: text(c.supportHours),
  };
}

export const makerContacts: MakerContacts = readMakerContacts(makerConfig);

export interface ContactLink {
  readonly icon: string;
  readonly label: string;
  /** As shown, left to right. */
  readonly value: string;
  readonly url: string;
}

const telLink = (phone: string): string => `tel:${phone.replace(/[^\d+]/g, '')}`;

/** The configured ones of the five contact buttons, in their order. */
export function contactLinks(c: MakerContacts): ContactLink[] {
  const links: Array<ContactLink | null> = [
    c.site === '' ? null : { icon: '🌐', label: 'الموقع', value: c.site.replace(/^https:\/\//i, '').replace(/\/$/, ''), url: c.site },
    c.email === '' ? null : { icon: '📧', label: 'البريد الإلكتروني', value: c.email, url: `mailto:${c.email}` },
    c.whatsapp === '' ? null : { icon: '💬', label: 'واتساب', value: `+${c.whatsapp}`, url: `https://wa.me/${c.whatsapp}` },
    c.phone === '' ? null : { icon: '📞', label: 'الهاتف', value: c.phone, url: telLink(c.phone) },
    c.phone2 === '' ? null : { icon: '📞', label: 'الهاتف (2)', value: c.phone2, url: telLink(c.phone2) },
  ];
  return links.filter((l): l is ContactLink => l !== null);
}
