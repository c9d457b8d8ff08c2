/* Staff records: the daily attendance sheet for everyone; rewards, penalties and leaves for owners and managers. */
import { useState } from 'react';
import { useAppStore } from '../store/index.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { AttendanceSheet } from './AttendanceSheet.tsx';
import { LeavesPanel } from './LeavesPanel.tsx';
import { PayAdjustmentsPanel } from './PayAdjustmentsPanel.tsx';
import { choiceClass } from './staffUi.tsx';

type HrTab = 'attendance' | 'adjustments' | 'leaves';

const tabs: readonly [HrTab, string][] = [
  ['attendance', '🕒 الدوام اليومي'],
  ['adjustments', '🎖️ المكافآت والعقوبات'],
  ['leaves', '🌴 الإجازات'],
];

export function HrPage() {
  const role = useAppStore((s) => s.currentUser?.role);
  const [tab, setTab] = useState<HrTab>('attendance');
  const seesAll = role === 'owner' || role === 'manager';
  const shown = seesAll ? tab : 'attendance';

  return (
    <section className="p-6" data-page="hr">
      <PageTitle page="hr" />
      <div className="no-print mb-4 flex flex-wrap gap-2">
        {tabs
          .filter(([key]) => seesAll || key === 'attendance')
          .map(([key, label]) => (
            <button key={key} type="button" data-tab={key} className={choiceClass(shown === key)} onClick={() => setTab(key)}>
              {label}
            </button>
          ))}
      </div>
      {shown === 'attendance' && <AttendanceSheet />}
      {shown === 'adjustments' && <PayAdjustmentsPanel />}
      {shown === 'leaves' && <LeavesPanel />}
    </section>
  );
}
