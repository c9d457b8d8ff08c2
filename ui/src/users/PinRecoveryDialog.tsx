/*
 * Resetting a forgotten owner PIN: the owner sends this installation's
 * device code to the maker and pastes back the signed recovery code, which
 * the host verifies and applies. Nothing is decided here; the host gives
 * every refusal its own text.
 */
import { useEffect, useRef, useState } from 'react';
import { contactLinks, makerContacts } from '../shell/makerContacts.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import { useAppStore } from '../store/index.ts';
import {
  buildPinRecoveryMessage,
  buildPinRecoverySubject,
  type ContactProfile,
  mailtoLink,
  supportEmail,
  supportHoursNote,
  supportWhatsappNumber,
  whatsappLink,
} from './PinRecoveryDialogRequest.ts';
import { makerName } from '../shell/makerName.ts';

const supportContacts = contactLinks(makerContacts);

export interface PinRecoveryDialogProps {
  onClose: () => void;
}

/** A flag that reads true until two seconds after its last raise. */
function useBriefFlag(): [boolean, () => void] {
  const [on, setOn] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const raise = () => {
    setOn(true);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setOn(false), 2000);
  };
  return [on, raise];
}

async function copyText(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Nothing to tell: the text is on screen to copy by hand.
  }
}

function failureText(error: unknown): string {
  const text = typeof error === 'string' ? error : error instanceof Error ? error.message : '';
  return text || 'تعذّرت إعادة التعيين';
}

type DeviceCodeState = { kind: 'loading' } | { kind: 'ready'; code: string } | { kind: 'failed' };

export function PinRecoveryDialog({ onClose }: PinRecoveryDialogProps) {
  const salonName = useAppStore((s) => s.salonName);
  const ownerName = useAppStore((s) => s.ownerName);
  const ownerMobile = useAppStore((s) => s.ownerMobile);
  const ownerWhatsapp = useAppStore((s) => s.ownerWhatsapp);
  const appInfo = useAppStore((s) => s.appInfo);
  const openExternalUrl = useAppStore((s) => s.openExternalUrl);
  const resetOwnerPin = useAppStore((s) => s.resetOwnerPin);
  const [device, setDevice] = useState<DeviceCodeState>({ kind: 'loading' });
  const [code, setCode] = useState('');
  const [error, setError] = useState('');
  const [checking, setChecking] = useState(false);
  const [done, setDone] = useState(false);
  const [deviceCopied, markDeviceCopied] = useBriefFlag();
  const [requestCopied, markRequestCopied] = useBriefFlag();

  useEffect(() => {
    let live = true;
    useAppStore.getState().getDeviceCode().then(
      (code) => live && setDevice({ kind: 'ready', code }),
      () => live && setDevice({ kind: 'failed' }),
    );
    return () => {
      live = false;
    };
  }, []);

  const shownDeviceCode = device.kind === 'ready' ? device.code : device.kind === 'loading' ? '...' : 'تعذّر جلب الرمز';
  const profile: ContactProfile = { salonName, ownerName, ownerMobile, ownerWhatsapp };
  const message = async () => buildPinRecoveryMessage(await appInfo(), shownDeviceCode, profile);

  const sendByWhatsapp = async () => openExternalUrl(whatsappLink(await message()));
  const sendByMail = async () => {
    const [subject, body] = await Promise.all([appInfo().then(buildPinRecoverySubject), message()]);
    await openExternalUrl(mailtoLink(subject, body));
  };
  const copyRequest = async () => {
    await copyText(await message());
    markRequestCopied();
  };
  const copyDeviceCode = async () => {
    if (device.kind !== 'ready') return;
    await copyText(device.code);
    markDeviceCopied();
  };

  const submit = async () => {
    const trimmed = code.trim();
    if (trimmed === '') {
      setError('يرجى إدخال كود الاستعادة');
      return;
    }
    setChecking(true);
    setError('');
    try {
      await resetOwnerPin(trimmed);
      setCode('');
      setDone(true);
    } catch (e) {
      setError(failureText(e));
    } finally {
      setChecking(false);
    }
  };

  return (
    <Modal title="استعادة رمز الدخول" onClose={onClose}>
      {done ? (
        <div className="space-y-4 text-center" data-testid="pin-recovery-done">
          <p className="font-bold text-emerald-700">✓ تمت إعادة تعيين رمز الدخول بنجاح. يمكنك الآن الدخول بالرمز الجديد.</p>
          <button type="button" onClick={onClose} className="rounded-lg bg-blue-600 px-4 py-2 font-bold text-white hover:bg-blue-700">
            العودة لتسجيل الدخول
          </button>
        </div>
      ) : (
        <div className="space-y-4 text-sm text-slate-700">
          <p className="leading-relaxed">
            إن نسيت رمز الدخول، أرسل <strong>رمز الجهاز</strong> أدناه إلى {makerName} ضمن طلب جاهز بنقرة واحدة (واتساب أو بريد أو
            نسخ النص)، وسنزوّدك بكود استعادة تُدخله هنا لإعادة تعيين رمزك.
          </p>

          <div>
            <div className="mb-1 font-bold">رمز الجهاز</div>
            <div className="flex items-center gap-2">
              <div dir="ltr" data-testid="device-code"
                   className="flex-1 rounded-lg bg-slate-100 px-3 py-2 text-center font-mono tracking-widest select-all">
                {shownDeviceCode}
              </div>
              <button type="button" onClick={() => void copyDeviceCode()}
                      className="rounded-lg border border-slate-300 px-3 py-2 hover:bg-slate-50">
                {deviceCopied ? '✓ نُسخ' : 'نسخ'}
              </button>
            </div>
          </div>

          <div className="rounded-lg border border-blue-100 bg-blue-50 p-3">
            <div className="mb-2 font-bold">أرسل طلب الاستعادة جاهزاً بنقرة واحدة:</div>
            <div className="flex flex-wrap gap-2">
              {supportWhatsappNumber !== '' && (
                <button type="button" title="يفتح واتساب برسالة طلب الاستعادة كاملة البيانات" onClick={() => void sendByWhatsapp()}
                        className="rounded-lg bg-emerald-600 px-3 py-1.5 text-white hover:bg-emerald-700">
                  💬 واتساب
                </button>
              )}
              {supportEmail !== '' && (
                <button type="button" title={`يفتح بريدك الافتراضي برسالة جاهزة إلى ${supportEmail}`} onClick={() => void sendByMail()}
                        className="rounded-lg bg-blue-600 px-3 py-1.5 text-white hover:bg-blue-700">
                  📧 بريد إلكتروني
                </button>
              )}
              <button type="button" title="ينسخ نص الطلب كاملاً لتلصقه في واتساب هاتفك أو أي مكان آخر" onClick={() => void copyRequest()}
                      className="rounded-lg border border-slate-300 bg-white px-3 py-1.5 hover:bg-slate-50">
                {requestCopied ? '✓ نُسخ الطلب' : '📋 نسخ النص'}
              </button>
            </div>
            {supportHoursNote !== '' && <p className="mt-2 text-xs text-slate-600">⏰ {supportHoursNote}</p>}
            {supportEmail !== '' && (
              <p className="text-xs text-slate-600">
                إن لم يفتح البريد تلقائياً: انسخ النص وأرسله إلى <span dir="ltr">{supportEmail}</span>
              </p>
            )}
          </div>

          <div>
            <label htmlFor="recovery-code" className="mb-1 block font-bold">كود الاستعادة</label>
            <textarea id="recovery-code" dir="ltr" rows={3} value={code} onChange={(e) => setCode(e.target.value)}
                      placeholder="الصق كود الاستعادة هنا..."
                      className="w-full resize-none rounded-lg border border-slate-300 px-3 py-2 font-mono text-xs" />
          </div>

          {error !== '' && (
            <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">{error}</div>
          )}

          <button type="button" disabled={checking} onClick={() => void submit()}
                  className="w-full rounded-lg bg-amber-400 py-2 font-bold text-amber-950 hover:bg-amber-500 disabled:opacity-60">
            {checking ? 'جارٍ التحقق...' : '🔓 إعادة تعيين رمز الدخول'}
          </button>

          {supportContacts.length > 0 && (
            <p className="text-center text-xs text-slate-500">
              للتواصل:{' '}
              {supportContacts.map((c, i) => (
                <span key={c.label}>
                  {i > 0 && ' · '}
                  {c.label} <span dir="ltr">{c.value}</span>
                </span>
              ))}
            </p>
          )}
        </div>
      )}
    </Modal>
  );
}
