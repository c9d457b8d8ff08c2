/* Class lists and small parts of the form fields: the labelled field, the notes field and the error line. */
import type { ReactNode } from 'react';
import { useScrolledIntoView } from './useScrolledIntoView.ts';

export const fieldClass =
  'w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm focus:border-blue-500 focus:outline-none disabled:bg-gray-100';

export const labelClass = 'mb-1 block text-sm font-bold text-slate-700';

/** The lighter label of the money forms. */
export const plainLabelClass = 'mb-1 block text-sm font-medium text-gray-700';

/**
 * A field's classes with the invalid mark over them when `invalid`: the mark
 * is important, so a border or background the caller passed never hides it.
 */
export function withInvalidMark(className: string, invalid: boolean): string {
  return invalid ? `${className} border-red-500! bg-red-50!` : className;
}

export const errorLineClass = 'rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700';

export interface FieldProps {
  readonly label: string;
  readonly children: ReactNode;
  /** For a field of several controls, which one label would not tell apart. */
  readonly group?: boolean;
  /** The money forms' lighter label. */
  readonly plain?: boolean;
  readonly testId?: string;
  readonly className?: string;
}

export function Field({ label, children, group = false, plain = false, testId, className = '' }: FieldProps) {
  const Frame = group ? 'div' : 'label';
  return (
    <Frame className={`block ${className}`} data-testid={testId}>
      <span className={plain ? plainLabelClass : labelClass}>{label}</span>
      {children}
    </Frame>
  );
}

export interface NotesFieldProps {
  readonly value: string;
  readonly onChange: (notes: string) => void;
  readonly id?: string;
  readonly placeholder?: string;
  readonly plain?: boolean;
}

/** "ملاحظات", a one-line text. */
export function NotesField({ value, onChange, id, placeholder, plain = false }: NotesFieldProps) {
  return (
    <Field label="ملاحظات" plain={plain}>
      <input id={id} className={fieldClass} placeholder={placeholder} value={value} onChange={(event) => onChange(event.target.value)} />
    </Field>
  );
}

/** A failure's text, brought into sight when it appears or changes; nothing while there is none. */
export function ErrorLine({ text, className = '' }: { readonly text: string; readonly className?: string }) {
  const line = useScrolledIntoView<HTMLParagraphElement>(text);
  if (text === '') return null;
  return (
    <p ref={line} role="alert" className={`${errorLineClass} ${className}`}>
      {text}
    </p>
  );
}
