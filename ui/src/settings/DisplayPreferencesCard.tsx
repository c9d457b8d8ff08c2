/* Display preferences: whether walk-in visits show on the day board. */
import { useAppStore } from '../store/index.ts';
import { SettingsCard } from '../shell/kit/SettingsCard.tsx';
import type { ShowStatus } from './status.ts';
import { failureText } from '../shell/kit/errorText.ts';

export function DisplayPreferencesCard({ onStatus }: { readonly onStatus: ShowStatus }) {
  const showWalkInOnBoard = useAppStore((s) => s.showWalkInOnBoard);
  const setShowWalkInOnBoard = useAppStore((s) => s.setShowWalkInOnBoard);
  const change = (on: boolean) =>
    setShowWalkInOnBoard(on).catch((failure: unknown) => onStatus('err', failureText('تعذّر حفظ التفضيل: ', failure)));

  return (
    <SettingsCard title="تفضيلات العرض">
      <label className="flex items-center gap-2 font-bold">
        <input type="checkbox" checked={showWalkInOnBoard} data-field="show_walk_in_on_board"
               onChange={(e) => void change(e.target.checked)} />
        إظهار الزبون المباشر (⚡) في اللوحة الزمنية
      </label>
      <p className="text-sm text-gray-600">
        اللوحة الزمنية صُمّمت لعرض المواعيد المسبقة مرتّبة في أعمدة الحلاقين. الزبون المباشر — الذي يولد مكتملاً بخطوة واحدة — يظهر في قائمة اليوم وفي الصندوق والتقارير دائماً، لكنه <b>مخفيّ افتراضياً</b> من اللوحة الزمنية كي لا تزحمها. فعّل هذا الخيار إن أحببت رؤيته ضمن اللوحة أيضاً.
      </p>
    </SettingsCard>
  );
}
