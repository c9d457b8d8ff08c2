/*
 * The maker's name, in Arabic and in Latin letters, as every screen shows
 * it: a build setting in config/maker.json beside the maker's contacts.
 */
import makerConfig from '../../../config/maker.json';

export const makerName: string = makerConfig.name;

export const makerNameLatin: string = makerConfig.nameLatin;
