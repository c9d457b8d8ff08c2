/* The staff screens' own pieces: the card and choice looks, the empty-list notice and the currency field. */
import { Field, fieldClass } from '../shell/kit/fields.tsx';
import { useAppStore } from '../store/index.ts';
import { textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { cardShadow } from '../shell/kit/cards.ts';

export const cardClass = `rounded-xl border border-slate-200 bg-white p-4 ${cardShadow}`;

export function choiceClass(chosen: boolean): string {
  return `rounded-lg border px-3 py-2 text-sm ${
    chosen ? 'border-blue-600 bg-blue-600 font-bold text-white' : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-50'
  }`;
}

export function EmptyState({ icon, text }: { icon: string; text: string }) {
  return (
    <div className="py-12 text-center text-slate-500" data-testid="empty-state">
      <div className="mb-2 text-4xl">{icon}</div>
      <p>{text}</p>
    </div>
  );
}

/** "العملة": the given currencies, else the store's, by name. */
export function CurrencyField({ value, onChange, currencies: given }: {
  value: string;
  onChange: (code: string) => void;
  currencies?: readonly Row[];
}) {
  const held = useAppStore((s) => s.currencies);
  const currencies = given ?? held;
  return (
    <Field label="العملة">
      <select className={fieldClass} value={value} onChange={(e) => onChange(e.target.value)}>
        {currencies.map((row) => (
          <option key={textOf(row.code)} value={textOf(row.code)}>{textOf(row.name)}</option>
        ))}
      </select>
    </Field>
  );
}
