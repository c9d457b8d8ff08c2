/* The type select and direction line that both cash-row dialogs show. */
import { cashTypeDirections, cashTypeIcons, cashTypeLabels, type CashType } from '../store/vocabulary.ts';
import { manualCashTypesIn, manualCashTypesOut } from './cashBox.ts';
import { fieldClass } from '../shell/kit/fields.tsx';

const optionOf = (type: CashType) => (
  <option key={type} value={type}>
    {cashTypeIcons[type]} {cashTypeLabels[type]}
  </option>
);

export function CashTypeSelect({ value, onChange }: { readonly value: CashType; readonly onChange: (type: CashType) => void }) {
  return (
    <select value={value} onChange={(event) => onChange(event.target.value as CashType)} className={fieldClass} data-testid="cash-type">
      <optgroup label="وارد للصندوق">{manualCashTypesIn.map(optionOf)}</optgroup>
      <optgroup label="صادر من الصندوق">{manualCashTypesOut.map(optionOf)}</optgroup>
    </select>
  );
}

export function DirectionLine({ type }: { readonly type: CashType }) {
  return cashTypeDirections[type] === 'in' ? (
    <p className="rounded-lg bg-green-50 px-3 py-2 text-sm text-green-700">هذه الحركة تزيد رصيد الصندوق (وارد)</p>
  ) : (
    <p className="rounded-lg bg-red-50 px-3 py-2 text-sm text-red-700">هذه الحركة تنقص رصيد الصندوق (صادر)</p>
  );
}
