/* What a statement read a window at a time must show: the rule's statement over every row, each list cut to its window. */
import type { BarberStatement } from '../staff/barberStatement.ts';
import type { StatementShown } from '../store/sliceTypes.ts';

export function windowedStatement(whole: BarberStatement, shown: StatementShown): BarberStatement {
  return {
    ...whole,
    rows: whole.rows.slice(0, shown.lines),
    attendance: whole.attendance.slice(0, shown.attendance),
    recoveredAdjustments: whole.recoveredAdjustments.slice(0, shown.recovered),
    handAdjustments: whole.handAdjustments.slice(0, shown.hand),
    more: {
      attendance: whole.attendance.length > shown.attendance,
      recoveredAdjustments: whole.recoveredAdjustments.length > shown.recovered,
      handAdjustments: whole.handAdjustments.length > shown.hand,
    },
  };
}
