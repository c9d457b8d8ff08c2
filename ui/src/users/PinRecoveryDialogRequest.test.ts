import { describe, expect, it } from 'vitest';
import { hostCommandsOver } from '../storage/hostCommands.ts';
import {
  buildPinRecoveryMessage,
  buildPinRecoverySubject,
  buildRequestDetails,
  getAppInfo,
  type ContactProfile,
  mailtoLink,
  supportEmail,
  supportWhatsappNumber,
  whatsappLink,
} from './PinRecoveryDialogRequest.ts';

const app = { name: 'كافيلو برو', version: '2.0.0' };
const noContacts: ContactProfile = { salonName: '', ownerName: '', ownerMobile: '', ownerWhatsapp: '' };

describe('the PIN recovery request', () => {
  it.each<[string, ContactProfile, string[]]>([
    ['no contact details', noContacts, ['(لم تُسجَّل بيانات التواصل في إعدادات التطبيق)']],
    ['blank details count as none', { ...noContacts, ownerName: '   ' }, ['(لم تُسجَّل بيانات التواصل في إعدادات التطبيق)']],
    [
      'every detail, trimmed',
      { salonName: ' صالون النخبة ', ownerName: 'أبو أحمد', ownerMobile: '0944 111 222', ownerWhatsapp: '+963944111222' },
      ['اسم الصالون: صالون النخبة', 'اسم صاحب الصالون: أبو أحمد', 'رقم الموبايل: 0944 111 222', 'رقم واتساب للتواصل: +963944111222'],
    ],
    ['only the given ones', { ...noContacts, ownerMobile: '0944' }, ['رقم الموبايل: 0944']],
  ])('lists %s', (_, profile, contactLines) => {
    expect(buildRequestDetails(app, 'AB12-CD34', profile).split('\n')).toEqual([
      ...contactLines,
      'التطبيق: كافيلو برو — الإصدار 2.0.0',
      'رمز الجهاز: AB12-CD34',
    ]);
  });

  it('falls back to the built-in name and version outside the shell', async () => {
    const outside = { isDesktopShell: false, commands: hostCommandsOver(() => Promise.reject(new Error('no shell'))) };
    const builtIn = await getAppInfo(outside);
    const message = buildPinRecoveryMessage(builtIn, 'AB12', noContacts);
    expect(message.split('\n')).toEqual([
      'السلام عليكم ورحمة الله وبركاته،',
      'إلى السادة في شركة تارنويك سوفت',
      '',
      'الموضوع: طلب استعادة رمز دخول المدير — تطبيق «كافيلو برو»',
      '',
      '— بيانات الطلب —',
      '(لم تُسجَّل بيانات التواصل في إعدادات التطبيق)',
      'التطبيق: كافيلو برو — الإصدار 0.2.0',
      'رمز الجهاز: AB12',
      '',
      'نسيتُ رمز دخول المدير في التطبيق، وأرجو تزويدي بكود الاستعادة لإعادة تعيينه.',
      'ولكم جزيل الشكر.',
    ]);
    expect(buildPinRecoverySubject(builtIn)).toBe('طلب استعادة رمز الدخول — تطبيق «كافيلو برو»');
  });

  it('carries the whole text in its links', () => {
    const text = 'سطر أول\nA&B=C?';
    const mail = new URL(mailtoLink('الموضوع', text));
    expect(mail.protocol + mail.pathname).toBe(`mailto:${supportEmail}`);
    expect(mail.searchParams.get('subject')).toBe('الموضوع');
    expect(mail.searchParams.get('body')).toBe(text);
    const chat = new URL(whatsappLink(text));
    expect(chat.pathname).toBe(`/${supportWhatsappNumber}`);
    expect(chat.searchParams.get('text')).toBe(text);
  });
});
