/*
 * The salon's week: each day open between two times or closed. Edits stay
 * in this card's own copy until saved; the hours only warn and shade,
 * nothing refuses a booking because of them.
 */
import { useState } from 'react';
import { Hint } from '../shell/Hint.tsx';
import { useAppStore } from '../store/index.ts';
import { weekdayNames } from '../store/dates.ts';
import { type DayHours, defaultWorkingHours } from '../store/workingHours.ts';
import { SettingsCard } from '../shell/kit/SettingsCard.tsx';
import { copyDayToAll, workingHoursError } from './settingsRules.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { plainButton, primaryButton } from '../shell/kit/buttons.ts';

type Message = { readonly kind: 'ok' | 'err'; readonly text: string } | null;

const timeField = 'rounded-lg border border-gray-300 px-2 py-1 text-sm disabled:pointer-events-none disabled:bg-gray-100 disabled:opacity-50';

export function WorkingHoursEditor() {
  const setWorkingHours = useAppStore((s) => s.setWorkingHours);
  const [days, setDays] = useState<DayHours[]>(() => useAppStore.getState().workingHours.map((d) => ({ ...d })));
  const [message, setMessage] = useState<Message>(null);
  const [saving, setSaving] = useState(false);

  const change = (i: number, patch: Partial<DayHours>) =>
    setDays((list) => list.map((day, n) => (n === i ? { ...day, ...patch } : day)));

  const save = async () => {
    const error = workingHoursError(days);
    if (error !== null) {
      setMessage({ kind: 'err', text: error });
      return;
    }
    setSaving(true);
    try {
      await setWorkingHours(days);
      setMessage({ kind: 'ok', text: 'تم حفظ أوقات الدوام ✓' });
    } catch (failure) {
      setMessage({ kind: 'err', text: failureText('تعذّر حفظ أوقات الدوام: ', failure) });
    } finally {
      setSaving(false);
    }
  };

  return (
    <SettingsCard title="أوقات دوام الصالون" testId="working-hours">
      <p className="text-sm text-gray-600">
        حدّد دوام كل يوم من أيام الأسبوع، أو علّم اليوم «مغلق» كعطلة. تُستخدم هذه الأوقات كنطاق مرجعي في <b>اللوحة الزمانية</b> (فيُظلَّل ما خارج الدوام)، ولتنبيهك بلطف عند حجز موعد خارجها — دون أن تمنع الحجز إطلاقاً.
      </p>
      <div className="divide-y divide-gray-100">
        {days.map((day, i) => {
          const name = weekdayNames[i] ?? '';
          return (
            <div key={i} className="flex flex-wrap items-center gap-3 py-1.5" data-day={i}>
              <span className="w-20 font-bold">{name}</span>
              <label className="flex items-center gap-1 text-sm">
                <input type="checkbox" checked={day.closed} onChange={(e) => change(i, { closed: e.target.checked })} />
                مغلق
              </label>
              <input type="time" dir="ltr" aria-label={`وقت فتح ${name}`} value={day.open} disabled={day.closed}
                     onChange={(e) => change(i, { open: e.target.value })} className={timeField} />
              <span className="text-gray-400">—</span>
              <input type="time" dir="ltr" aria-label={`وقت إغلاق ${name}`} value={day.close} disabled={day.closed}
                     onChange={(e) => change(i, { close: e.target.value })} className={timeField} />
              <button type="button" className={plainButton} title={`نسخ دوام ${name} إلى بقية الأيام`}
                      onClick={() => {
                        setDays(copyDayToAll(days, i));
                        setMessage({ kind: 'ok', text: `تم نسخ دوام ${name} إلى كل الأيام — راجع ثم احفظ.` });
                      }}>
                نسخ لكل الأيام
              </button>
            </div>
          );
        })}
      </div>
      {message !== null && (
        <p role="status" className={`text-sm font-bold ${message.kind === 'ok' ? 'text-green-700' : 'text-red-600'}`}>{message.text}</p>
      )}
      <div className="flex flex-wrap gap-2">
        <button type="button" className={primaryButton} disabled={saving} onClick={() => void save()}>حفظ أوقات الدوام</button>
        <button type="button" className={plainButton}
                onClick={() => {
                  setDays(defaultWorkingHours());
                  setMessage({ kind: 'ok', text: 'أُعيد الجدول إلى الافتراضي (كل الأيام 09:00–21:00) — احفظ للتثبيت.' });
                }}>
          إعادة إلى الافتراضي
        </button>
      </div>
      <Hint>
        دوام الصالون مرجعي للعرض والتنبيه فقط — لا يفرض قيوداً على الحجز، فمواعيد الطوارئ وخارج الدوام تبقى ممكنة وتظهر في اللوحة بوضوح. دوام كل حلاق التفصيلي يُضبط من بطاقته وهو المستند في حساب التوافر والإسناد التلقائي.
      </Hint>
    </SettingsCard>
  );
}
