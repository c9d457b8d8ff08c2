/* The barbers as a select's options, and the select of them with a first entry for none. */
import { fieldClass } from '../shell/kit/fields.tsx';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { textOf } from '../store/rowReaders.ts';

/** The barbers' options, after the select's own empty choice. */
export function BarberOptions({ barbers }: { readonly barbers: readonly Row[] }) {
  return barbers.map((barber) => (
    <option key={String(barber.id)} value={String(barber.id)}>{textOf(barber.name)}</option>
  ));
}

/** `value` and `onChange` speak of a barber id, '' for `none`. */
export function BarberSelect({ id, value, onChange, none }: { id?: string; value: string; onChange: (id: string) => void; none: string }) {
  const barbers = useAppStore((s) => s.barbers);
  return (
    <select id={id} className={fieldClass} value={value} onChange={(e) => onChange(e.target.value)}>
      <option value="">{none}</option>
      <BarberOptions barbers={barbers} />
    </select>
  );
}
