/*
 * The birthdays tab: customers whose birthday is within a chosen number of
 * days, with a WhatsApp greeting from the salon's birthday template. Today
 * is fixed when the tab opens, so the list does not shift under the user at
 * midnight.
 */
import { useState } from 'react';
import { useAppStore } from '../store/index.ts';
import type { CustomerRecord } from '../store/index.ts';
import {
  birthdayDayMonth,
  birthdayNearness,
  birthdayWindowMaxDays,
  comingBirthdays,
  defaultBirthdayWindowDays,
  localMidnightToday,
  parseBirthdayWindow,
} from './birthdays.ts';
import { jpegDataUrl } from './photoCompression.ts';
import { renderWaTemplate, toWhatsappNumber } from './whatsapp.ts';

const quickWindows: readonly [number, string][] = [
  [0, 'اليوم'],
  [7, '٧ أيام'],
  [15, '١٥ يوماً'],
  [30, '٣٠ يوماً'],
];

const trimmedText = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

/** The number a greeting goes to: the WhatsApp number, else the phone. */
const greetingNumber = (customer: CustomerRecord): string => trimmedText(customer.whatsapp) || trimmedText(customer.phone);

export function BirthdaysPanel() {
  const customers = useAppStore((s) => s.customers);
  const primaryPhotoMap = useAppStore((s) => s.primaryPhotoMap);
  const [today] = useState(localMidnightToday);
  const [windowDays, setWindowDays] = useState(defaultBirthdayWindowDays);
  const [typed, setTyped] = useState('');
  const [opening, setOpening] = useState<string | null>(null);

  const entries = comingBirthdays(customers, today, windowDays);

  const choose = (days: number) => {
    setWindowDays(days);
    setTyped(String(days));
  };
  const applyTyped = () => {
    const days = parseBirthdayWindow(typed);
    if (days !== null) choose(days);
  };

  const greet = async (customer: CustomerRecord) => {
    const { waTemplates, salonName, ownerName, salonPhone, openWhatsappChat } = useAppStore.getState();
    const text = renderWaTemplate(waTemplates.birthday, {
      salonName,
      ownerName,
      salonPhone,
      customerName: String(customer.name ?? ''),
    });
    setOpening(String(customer.id));
    try {
      const opened = await openWhatsappChat(greetingNumber(customer), text);
      if (!opened) window.alert('تعذّر فتح واتساب — تحقّق من صحة الرقم المُدخل.');
    } finally {
      setOpening(null);
    }
  };

  return (
    <div data-testid="birthdays" className="space-y-4">
      <div className="rounded-xl border border-slate-200 bg-white p-4">
        <div className="flex flex-wrap items-center gap-2">
          {quickWindows.map(([days, label]) => (
            <button
              key={days}
              type="button"
              onClick={() => choose(days)}
              className={`rounded-full px-3 py-1 text-sm ${days === windowDays ? 'bg-pink-600 font-bold text-white' : 'bg-slate-100 text-slate-700 hover:bg-slate-200'}`}
            >
              {label}
            </button>
          ))}
          <input
            type="number"
            min={0}
            max={birthdayWindowMaxDays}
            placeholder="أيام"
            value={typed}
            onChange={(event) => setTyped(event.target.value)}
            onKeyDown={(event) => event.key === 'Enter' && applyTyped()}
            className="w-20 rounded-lg border border-slate-300 px-2 py-1 text-sm"
          />
          <button type="button" onClick={applyTyped} className="rounded-lg border border-slate-300 px-3 py-1 text-sm hover:bg-slate-50">
            تطبيق
          </button>
        </div>
        <p className="mt-2 text-xs text-slate-500">
          من اليوم وحتى {windowDays} يوم قادم (الأقصى 30). تُطابَق الأعياد بالشهر واليوم بغضّ النظر عن سنة الميلاد.
        </p>
      </div>

      {entries.length === 0 ? (
        <div className="flex flex-col items-center gap-2 rounded-xl border border-dashed border-slate-300 bg-white py-10 text-center text-slate-500">
          <div className="text-5xl">🎂</div>
          <p className="font-bold text-slate-700">لا أعياد ميلاد ضمن هذه النافذة</p>
          <p className="max-w-md text-sm">أضف تاريخ ميلاد الزبون من بطاقته (حقل اختياري) ليظهر هنا وتتمكّن من معايدته عبر واتساب.</p>
        </div>
      ) : (
        <ul className="space-y-2">
          {entries.map(({ customer, days }) => {
            const id = String(customer.id);
            const photo = primaryPhotoMap[id];
            const number = greetingNumber(customer);
            const usable = toWhatsappNumber(number) !== '';
            return (
              <li key={id} data-testid="birthday-row" className="flex items-center gap-3 rounded-xl border border-slate-200 bg-white p-3">
                {photo ? (
                  <img src={jpegDataUrl(photo)} alt="" className="h-12 w-12 shrink-0 rounded-full object-cover" />
                ) : (
                  <div className="flex h-12 w-12 shrink-0 items-center justify-center rounded-full bg-pink-100 text-2xl">🎂</div>
                )}
                <div className="min-w-0 flex-1">
                  <div className="flex flex-wrap items-center gap-2">
                    <span className="font-bold text-slate-800">{String(customer.name ?? '')}</span>
                    {customer.is_vip && <span className="rounded-full bg-amber-100 px-2 text-xs text-amber-700">⭐ VIP</span>}
                    <span className={`rounded-full px-2 text-xs font-bold ${days === 0 ? 'bg-pink-600 text-white' : 'bg-pink-100 text-pink-700'}`}>
                      {days === 0 ? '🎉 اليوم!' : `باقي ${days} يوم`}
                    </span>
                    <span className="text-xs text-slate-500">{birthdayNearness(days)}</span>
                  </div>
                  <div className="truncate text-sm text-slate-600">
                    عيد الميلاد: {birthdayDayMonth(String(customer.birthday ?? ''))}
                    {number === '' ? ' · لا رقم محفوظ' : <> · 📱 <span dir="ltr">{number}</span></>}
                  </div>
                </div>
                <button
                  type="button"
                  disabled={!usable || opening === id}
                  title={usable ? 'إرسال تهنئة عبر واتساب' : 'لا يوجد رقم واتساب صالح لهذا الزبون'}
                  onClick={() => void greet(customer)}
                  className="shrink-0 rounded-lg bg-green-700 px-3 py-2 text-sm font-bold text-white hover:bg-green-800 disabled:opacity-50"
                >
                  {opening === id ? 'جارٍ الفتح…' : '🎁 تهنئة واتساب'}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
