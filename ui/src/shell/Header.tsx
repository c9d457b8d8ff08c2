/*
 * The bar above every page: the day navigator on the start side, general
 * help and a new booking from anywhere on the end side. Never printed.
 */
import { useAppStore } from '../store/index.ts';
import { DateNavigator } from './DateNavigator.tsx';
import { generalHelpFile } from './help.ts';

export function Header() {
  const requestNewBooking = useAppStore((s) => s.requestNewBooking);
  const openHelp = useAppStore((s) => s.openHelp);
  return (
    <header className="no-print flex h-14 shrink-0 items-center justify-between gap-4 border-b border-slate-200 bg-white px-4" data-testid="header">
      <DateNavigator />
      <div className="flex items-center gap-2">
        <button type="button" title="المساعدة — دليل مستخدم كافيلو برو" aria-label="المساعدة — دليل مستخدم كافيلو برو"
                onClick={() => void openHelp(generalHelpFile)}
                className="flex h-9 w-9 items-center justify-center rounded-full border border-slate-300 font-bold text-slate-600 hover:bg-slate-100">
          ؟
        </button>
        <button type="button" title="يفتح نافذة حجز جديد مباشرة من أي صفحة" onClick={requestNewBooking}
                className="rounded-lg bg-blue-600 px-4 py-1.5 text-sm font-bold text-white hover:bg-blue-700">
          + حجز جديد
        </button>
      </div>
    </header>
  );
}
