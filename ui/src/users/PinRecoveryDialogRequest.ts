/*
 * The ready-made request that an owner who forgot the PIN sends to the
 * maker: the salon's contact details, the program and its version, and this
 * installation's device code, which the maker's recovery code must name.
 */
import { makerContacts } from '../shell/makerContacts.ts';
import type { HostAccess } from '../storage/hostCommands.ts';
import { makerName } from '../shell/makerName.ts';

/** The maker's support contacts, as configured; an empty one is not offered. */
export const supportEmail = makerContacts.email;
export const supportWhatsappNumber = makerContacts.whatsapp;
export const supportHoursNote = makerContacts.supportHours;

export const fallbackAppName = 'كافيلو برو';
export const fallbackAppVersion = '0.2.0';

export interface AppInfo {
  readonly name: string;
  readonly version: string;
}

export interface ContactProfile {
  readonly salonName: string;
  readonly ownerName: string;
  readonly ownerMobile: string;
  readonly ownerWhatsapp: string;
}

/** Name and version as the shell reports them; both fall back together. */
export async function getAppInfo(host: HostAccess): Promise<AppInfo> {
  try {
    const [name, version] = await Promise.all([host.commands.appName(), host.commands.appVersion()]);
    if (name !== null && version !== null) return { name, version };
  } catch {
    // Outside the shell, or the shell did not answer.
  }
  return { name: fallbackAppName, version: fallbackAppVersion };
}

export function buildRequestDetails(app: AppInfo, deviceCode: string, profile: ContactProfile): string {
  const contacts: Array<[string, string]> = [
    ['اسم الصالون: ', profile.salonName],
    ['اسم صاحب الصالون: ', profile.ownerName],
    ['رقم الموبايل: ', profile.ownerMobile],
    ['رقم واتساب للتواصل: ', profile.ownerWhatsapp],
  ];
  const lines = contacts.filter(([, value]) => value.trim() !== '').map(([label, value]) => label + value.trim());
  if (lines.length === 0) lines.push('(لم تُسجَّل بيانات التواصل في إعدادات التطبيق)');
  lines.push(`التطبيق: ${app.name} — الإصدار ${app.version}`, `رمز الجهاز: ${deviceCode}`);
  return lines.join('\n');
}

export function buildPinRecoveryMessage(app: AppInfo, deviceCode: string, profile: ContactProfile): string {
  return [
    'السلام عليكم ورحمة الله وبركاته،',
    `إلى السادة في شركة ${makerName}`,
    '',
    `الموضوع: طلب استعادة رمز دخول المدير — تطبيق «${app.name}»`,
    '',
    '— بيانات الطلب —',
    buildRequestDetails(app, deviceCode, profile),
    '',
    'نسيتُ رمز دخول المدير في التطبيق، وأرجو تزويدي بكود الاستعادة لإعادة تعيينه.',
    'ولكم جزيل الشكر.',
  ].join('\n');
}

export function buildPinRecoverySubject(app: AppInfo): string {
  return `طلب استعادة رمز الدخول — تطبيق «${app.name}»`;
}

export function whatsappLink(text: string): string {
  return `https://wa.me/${supportWhatsappNumber}?text=${encodeURIComponent(text)}`;
}

export function mailtoLink(subject: string, body: string): string {
  return `mailto:${supportEmail}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(body)}`;
}
