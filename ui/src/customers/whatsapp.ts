/*
 * WhatsApp messages to customers: the three editable templates, their
 * rendering, the rule that turns a stored phone into a Syrian mobile number,
 * and opening a chat. The program never sends anything itself; it opens a
 * chat with the text filled in and the user sends it.
 */
import { latinDigits } from '../shell/typedNumbers.ts';
import type { HostAccess } from '../storage/hostCommands.ts';

export const waTemplateKinds = ['reminder', 'birthday', 'feedback'] as const;
export type WaTemplateKind = (typeof waTemplateKinds)[number];

export const waTemplateKindLabels: Readonly<Record<WaTemplateKind, string>> = {
  reminder: 'رسالة التذكير بالموعد',
  birthday: 'رسالة التهنئة بعيد الميلاد',
  feedback: 'رسالة طلب التقييم بعد الزيارة',
};

export const waTemplateSettingKeys: Readonly<Record<WaTemplateKind, string>> = {
  reminder: 'wa_template_reminder',
  birthday: 'wa_template_birthday',
  feedback: 'wa_template_feedback',
};

export interface WaTemplateValues {
  readonly salonName: string;
  readonly salonPhone: string;
  readonly ownerName: string;
  readonly customerName: string;
  readonly customerPhone: string;
  readonly dateLabel: string;
  readonly time: string;
  readonly services: string;
  readonly barberName: string;
  readonly durationLabel: string;
}

/** What callers hand to `renderWaTemplate`: any field may be missing, null or not yet text. */
export type WaTemplateInput = { readonly [Field in keyof WaTemplateValues]?: unknown };

export type WaPlaceholderKey =
  | 'salon_name'
  | 'salon_phone'
  | 'owner_name'
  | 'customer_name'
  | 'customer_phone'
  | 'date'
  | 'time'
  | 'services'
  | 'barber'
  | 'duration';

export interface WaPlaceholder {
  readonly key: WaPlaceholderKey;
  /** The label between braces, as typed into a template. */
  readonly token: string;
  readonly label: string;
  readonly field: keyof WaTemplateValues;
  /** Shown in previews. */
  readonly sample: string;
}

function placeholder(
  key: WaPlaceholderKey,
  label: string,
  field: keyof WaTemplateValues,
  sample: string,
): WaPlaceholder {
  return { key, token: `{${label}}`, label, field, sample };
}

/** In the order `renderWaTemplate` replaces them. */
export const waPlaceholders: readonly WaPlaceholder[] = [
  placeholder('salon_name', 'اسم الصالون', 'salonName', 'صالون الأناقة'),
  placeholder('salon_phone', 'رقم الصالون', 'salonPhone', '011 234 5678'),
  placeholder('owner_name', 'اسم المالك', 'ownerName', 'أبو خالد'),
  placeholder('customer_name', 'اسم الزبون', 'customerName', 'أحمد العلي'),
  placeholder('customer_phone', 'رقم الزبون', 'customerPhone', '0944 123 456'),
  placeholder('date', 'التاريخ', 'dateLabel', 'الإثنين 6 تشرين الأول 2026'),
  placeholder('time', 'الوقت', 'time', '18:00'),
  placeholder('services', 'الخدمات', 'services', 'قص شعر + تهذيب اللحية'),
  placeholder('barber', 'الحلاق', 'barberName', 'سامر'),
  placeholder('duration', 'المدة', 'durationLabel', '45 دقيقة'),
];

function placeholdersOf(keys: readonly WaPlaceholderKey[]): readonly WaPlaceholder[] {
  return keys.map((key) => waPlaceholders.find((p) => p.key === key) as WaPlaceholder);
}

/** The chips the editor offers per kind; rendering replaces every token in every kind. */
export const waPlaceholdersByKind: Readonly<Record<WaTemplateKind, readonly WaPlaceholder[]>> = {
  reminder: placeholdersOf([
    'customer_name',
    'date',
    'time',
    'services',
    'barber',
    'duration',
    'customer_phone',
    'salon_name',
    'salon_phone',
  ]),
  birthday: placeholdersOf(['customer_name', 'salon_name', 'owner_name', 'salon_phone']),
  feedback: placeholdersOf(['customer_name', 'services', 'barber', 'date', 'salon_name', 'salon_phone']),
};

export const defaultWaTemplates: Readonly<Record<WaTemplateKind, string>> = {
  reminder: [
    'السلام عليكم {اسم الزبون} 🌹',
    '',
    'تذكير بموعدكم في {اسم الصالون}:',
    '📅 التاريخ: {التاريخ}',
    '🕐 الساعة: {الوقت}',
    '✂️ الخدمات: {الخدمات}',
    '💇 الحلاق: {الحلاق}',
    '',
    'يسعدنا استقبالكم في الموعد المحدد، ويُرجى التأكيد أو الاعتذار مسبقاً.',
    '📞 للاستفسار والتأكيد: {رقم الصالون}',
    '',
    '{اسم الصالون} — نتشرّف بخدمتكم',
  ].join('\n'),
  birthday: [
    'السلام عليكم ورحمة الله وبركاته 🌹',
    '',
    'كل عام وأنت بخير يا {اسم الزبون} 🎂🎉',
    '',
    'بمناسبة عيد ميلادك، تتقدّم أسرة {اسم الصالون} بأحرّ التهاني وأطيب الأمنيات،',
    'سائلين الله أن يملأ عامك بالصحة والسعادة والتوفيق ✨🎈',
    '',
    'يسعدنا دائماً أن نحتفل بك معنا 💇♂️💈',
    '📞 للحجز والاستفسار: {رقم الصالون}',
    '',
    '{اسم الصالون} — نتشرّف بخدمتكم',
  ].join('\n'),
  feedback: [
    'السلام عليكم {اسم الزبون} 🌹',
    '',
    'نتمنى أن تكون زيارتك الأخيرة لـ {اسم الصالون} تجربة تليق بثقتك بنا ✨',
    '',
    'يسعدنا أن نسمع رأيك بكل صراحة:',
    'كيف كانت تجربتك معنا؟ وهل كانت الخدمة والاهتمام بالتفاصيل ومستوى العناية كما تحب؟',
    '',
    'رأيك يهمّنا فعلاً — فهو ما يساعدنا على التحسّن مع كل زيارة.',
    'شكراً لثقتك بـ {اسم الصالون}، ودائماً نسعد بوجودك معنا 🤍',
  ].join('\n'),
};

/**
 * Replaces the tokens one after another over the text as changed so far, so a
 * value holding a later token gets that token filled too. Unknown braces stay.
 */
export function renderWaTemplate(template: string | null | undefined, values: WaTemplateInput): string {
  if (!template) return '';
  let text = template;
  for (const p of waPlaceholders) {
    const value = values[p.field];
    // split/join: a value is inserted as typed, with no "$" replacement patterns.
    text = text.split(p.token).join(value === undefined || value === null ? '' : String(value));
  }
  return text;
}

export function sampleWaTemplateValues(salon: {
  readonly salonName?: string | null | undefined;
  readonly salonPhone?: string | null | undefined;
  readonly ownerName?: string | null | undefined;
}): WaTemplateValues {
  const sample = Object.fromEntries(waPlaceholders.map((p) => [p.field, p.sample])) as Record<
    keyof WaTemplateValues,
    string
  >;
  const own = (value: string | null | undefined, fallback: string): string => value?.trim() || fallback;
  return {
    ...sample,
    salonName: own(salon.salonName, sample.salonName),
    salonPhone: own(salon.salonPhone, sample.salonPhone),
    ownerName: own(salon.ownerName, sample.ownerName),
  };
}

/**
 * "963" and the nine digits of a Syrian mobile number ("9" and eight more),
 * however it was typed (local "09...", "+963", "00963", spaces, dashes,
 * brackets, Arabic-Indic digits); empty text for anything else.
 */
export function toWhatsappNumber(phone: string | null | undefined): string {
  if (!phone) return '';
  let digits = latinDigits(phone).replace(/\D/g, '');
  if (digits.startsWith('00')) digits = digits.slice(2);
  else if (digits.startsWith('0')) digits = digits.slice(1);
  if (digits.startsWith('963')) digits = digits.slice(3);
  return /^9\d{8}$/.test(digits) ? `963${digits}` : '';
}

/** The whole text, untrimmed, or nothing when it is blank. */
function encodedText(text: string | null | undefined): string | null {
  return text && text.trim() !== '' ? encodeURIComponent(text) : null;
}

export function whatsappAppLink(phone: string | null | undefined, text: string | null | undefined): string | null {
  const number = toWhatsappNumber(phone);
  if (number === '') return null;
  const message = encodedText(text);
  return `whatsapp://send?phone=${number}${message === null ? '' : `&text=${message}`}`;
}

export function whatsappWebLink(phone: string | null | undefined, text: string | null | undefined): string | null {
  const number = toWhatsappNumber(phone);
  if (number === '') return null;
  const message = encodedText(text);
  return message === null
    ? `https://wa.me/${number}`
    : `https://api.whatsapp.com/send?phone=${number}&text=${message}`;
}

/**
 * Opens a chat: the desktop application's link when the system has a handler
 * for it, else the web link, each handed to the system by the host. When the
 * host can start no opener (or there is no host), the page opens the first
 * link itself. False when the phone is unusable or even that fails.
 */
export async function openWhatsappChat(
  host: HostAccess,
  phone: string | null | undefined,
  text: string | null | undefined,
): Promise<boolean> {
  const app = whatsappAppLink(phone, text);
  const web = whatsappWebLink(phone, text);
  if (app === null || web === null) return false;
  const registered = await host.commands.isProtocolRegistered('whatsapp');
  const candidates = registered ? [app, web] : [web];
  for (const url of candidates) {
    try {
      await host.commands.openExternal(url);
      return true;
    } catch {
      // The opener could not be started; the next link may still open.
    }
  }
  try {
    window.open(candidates[0], '_blank');
    return true;
  } catch {
    return false;
  }
}
