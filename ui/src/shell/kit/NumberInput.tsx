/*
 * A number field: plain text, so that Arabic-Indic digits and the window's
 * own separators can be typed or pasted (a browser number field drops what
 * it cannot read and answers as if the field were empty). The text stays
 * with the caller, which reads it with the same range; text outside the
 * range is marked.
 */
import type { InputHTMLAttributes } from 'react';
import { readNumberIn, type NumberRange } from '../typedNumbers.ts';
import { fieldClass, withInvalidMark } from './fields.tsx';

export interface NumberInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type' | 'min' | 'max'> {
  readonly value: string;
  readonly onChange: (text: string) => void;
  readonly range: NumberRange;
  /** What an empty field counts as; without it an empty field is marked only when `required`. */
  readonly blank?: number | undefined;
}

export function NumberInput({ value, onChange, range, blank, required = false, className = fieldClass, ...rest }: NumberInputProps) {
  const unread = value.trim() === '' && blank === undefined ? required : readNumberIn(value, range, blank) === null;
  return (
    <input
      {...rest}
      type="text"
      inputMode="decimal"
      value={value}
      onChange={(event) => onChange(event.target.value)}
      aria-invalid={unread}
      className={withInvalidMark(className, unread)}
    />
  );
}
