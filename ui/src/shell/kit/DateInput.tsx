/*
 * A date field typed as day/month/year. It keeps the text being typed and
 * passes on only real dates; the stored value stays with the caller, and a
 * new value from outside replaces the text.
 */
import { useState, type ChangeEvent } from 'react';
import { isDisplayDateError, isoToDisplayDate, parseDisplayDate } from '../displayDate.ts';

export interface DateInputProps {
  /** "YYYY-MM-DD". */
  readonly value: string;
  readonly onChange: (date: string) => void;
  readonly className?: string | undefined;
  readonly hint?: boolean | undefined;
  /** An optional date: emptying the field passes on "". */
  readonly optional?: boolean | undefined;
}

export function DateInput({ value, onChange, className = '', hint = true, optional = false }: DateInputProps) {
  const [text, setText] = useState(() => isoToDisplayDate(value));
  const [marked, setMarked] = useState(false);
  const [shownValue, setShownValue] = useState(value);
  if (value !== shownValue) {
    setShownValue(value);
    setText(isoToDisplayDate(value));
    setMarked(false);
  }

  const edit = (event: ChangeEvent<HTMLInputElement>) => {
    const next = event.target.value;
    setText(next);
    const date = parseDisplayDate(next);
    setMarked(isDisplayDateError(next));
    if (date !== null && date !== value) onChange(date);
    else if (optional && next.trim() === '' && value !== '') onChange('');
  };

  return (
    <div>
      <input
        type="text"
        dir="ltr"
        inputMode="numeric"
        placeholder="31/12/2026"
        value={text}
        onChange={edit}
        aria-invalid={marked}
        className={`${className} ${marked ? 'border-red-500 bg-red-50' : ''}`}
      />
      {hint && <p className="mt-1 text-xs text-gray-500">التاريخ: يوم/شهر/سنة</p>}
    </div>
  );
}
