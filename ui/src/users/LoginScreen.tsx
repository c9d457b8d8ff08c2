/*
 * Signing in with a four-digit PIN on the on-screen keypad; the PIN alone
 * picks the account. Only the on-screen keys are read, so the screen works
 * the same on a touch panel at the salon's counter.
 */
import { useEffect, useRef, useState } from 'react';
import appLogoUrl from '../shell/assets/kavelopro-logo.png';
import { appTitle } from '../shell/appTitle.ts';
import { useAppStore } from '../store/index.ts';
import { PinRecoveryDialog } from './PinRecoveryDialog.tsx';
import { defaultPin, isDefaultPin } from './pin.ts';

const pinLength = 4;
const loginDelayMs = 200;
const keypadRows: ReadonlyArray<ReadonlyArray<string>> = [
  ['1', '2', '3'],
  ['4', '5', '6'],
  ['7', '8', '9'],
  ['', '0', '⌫'],
];

export function LoginScreen() {
  const users = useAppStore((s) => s.users);
  const login = useAppStore((s) => s.login);
  const [entry, setEntry] = useState('');
  const [error, setError] = useState(false);
  const [recoveryOpen, setRecoveryOpen] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);

  const pressDigit = (digit: string) => {
    if (entry.length >= pinLength) return;
    const next = entry + digit;
    setEntry(next);
    setError(false);
    if (next.length === pinLength) {
      timer.current = window.setTimeout(() => {
        void login(next).then((ok) => {
          if (ok) return;
          setError(true);
          setEntry('');
        });
      }, loginDelayMs);
    }
  };
  const erase = () => setEntry((text) => text.slice(0, -1));

  const showDefaultHint = users.some((user) => isDefaultPin(typeof user.pin_hash === 'string' ? user.pin_hash : null));

  return (
    <>
      <div className="flex h-screen flex-col items-center overflow-y-auto bg-slate-900 px-4 py-10 text-white">
        <div className="my-auto flex w-full max-w-xs flex-col items-center gap-4">
          <img src={appLogoUrl} alt="كافيلو برو" className="h-20 w-20 rounded-2xl object-contain" />
          <h1 className="text-2xl font-bold">{appTitle}</h1>
          <p className="text-slate-300">أدخل رمز الدخول</p>

          <div dir="ltr" className="flex gap-3" data-testid="pin-dots">
            {Array.from({ length: pinLength }, (_, n) => (
              <span key={n} data-filled={entry.length > n}
                    className={`h-4 w-4 rounded-full border-2 ${
                      error ? 'border-red-500 bg-red-500' : entry.length > n ? 'border-white bg-white' : 'border-slate-500'
                    }`} />
            ))}
          </div>
          {error && <p role="alert" className="text-sm font-bold text-red-400">رمز غير صحيح</p>}

          <div dir="ltr" className="grid grid-cols-3 gap-3" data-testid="keypad">
            {keypadRows.flat().map((key, i) =>
              key === '' ? (
                <span key={i} />
              ) : (
                <button key={i} type="button" onClick={() => (key === '⌫' ? erase() : pressDigit(key))}
                        aria-label={key === '⌫' ? 'حذف آخر رقم' : undefined}
                        className="h-16 w-16 rounded-full bg-slate-800 text-2xl font-bold hover:bg-slate-700 active:bg-slate-600">
                  {key}
                </button>
              ),
            )}
          </div>

          <button type="button" onClick={() => setRecoveryOpen(true)} className="text-sm text-blue-300 underline hover:text-blue-200">
            نسيت رمز الدخول؟
          </button>
          {showDefaultHint && (
            <p className="text-center text-xs text-amber-300" data-testid="default-pin-hint">
              الرمز الافتراضي: {defaultPin} — يُنصح بتغييره من الإعدادات
            </p>
          )}
        </div>
      </div>
      {/* Outside the dark page, so the dialog keeps its own colours. */}
      {recoveryOpen && <PinRecoveryDialog onClose={() => setRecoveryOpen(false)} />}
    </>
  );
}
