/*
 * A date field typed as day/month/year. It keeps the text being typed and
 * passes on only real dates; the stored value stays with the caller, and a
 * new value from outside replaces the text. Text it cannot read is marked
 * (while typing once it is long enough, and on leaving the field) and
 * reported through `onReadable`, so that the form does not save the
 * previous date in its place.
 */
import { useEffect, useState, type ChangeEvent } from 'react';
import { isDisplayDateError, isoToDisplayDate, parseDisplayDate } from '../displayDate.ts';
import { withInvalidMark } from './fields.tsx';

export interface DateInputProps {
  /** "YYYY-MM-DD". */
  readonly value: string;
  readonly onChange: (date: string) => void;
  readonly className?: string | undefined;
  readonly hint?: boolean | undefined;
  /** An optional date: emptying the field passes on "". */
  readonly optional?: boolean | undefined;
  /** Told whether the text is a date (or, for an optional date, empty) each time that changes. */
  readonly onReadable?: ((readable: boolean) => void) | undefined;
}

export function DateInput({ value, onChange, className = '', hint = true, optional = false, onReadable }: DateInputProps) {
  const [text, setText] = useState(() => isoToDisplayDate(value));
  const [marked, setMarked] = useState(false);
  const [shownValue, setShownValue] = useState(value);
  if (value !== shownValue) {
    setShownValue(value);
    setText(isoToDisplayDate(value));
    setMarked(false);
  }
  const readable = text.trim() === '' ? optional : parseDisplayDate(text) !== null;

  useEffect(() => {
    onReadable?.(readable);
  }, [onReadable, readable]);
  // A field that goes away holds nothing back.
  useEffect(() => () => onReadable?.(true), [onReadable]);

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
        onBlur={() => setMarked(!readable)}
        aria-invalid={marked}
        className={withInvalidMark(className, marked)}
      />
      {hint && <p className="mt-1 text-xs text-gray-500">التاريخ: يوم/شهر/سنة</p>}
    </div>
  );
}
