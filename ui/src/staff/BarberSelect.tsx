/* A list of the active barbers with a first entry for none. */
import { useAppStore } from '../store/index.ts';
import { textOf } from '../store/rowReaders.ts';
import { fieldClass } from '../shell/kit/fields.tsx';

export function BarberSelect({ value, onChange, none }: { value: string; onChange: (id: string) => void; none: string }) {
  const barbers = useAppStore((s) => s.barbers);
  return (
    <select className={fieldClass} value={value} onChange={(e) => onChange(e.target.value)}>
      <option value="">{none}</option>
      {barbers.map((barber) => (
        <option key={String(barber.id)} value={String(barber.id)}>{textOf(barber.name)}</option>
      ))}
    </select>
  );
}
