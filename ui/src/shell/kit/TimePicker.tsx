/*
 * A 12-hour time picker: hour, minute and morning/evening selects over an
 * "HH:MM" value that stays with the caller. A value it cannot read shows as
 * 9:00 am without being passed on.
 */
import { useState } from 'react';
import { joinTime12, minuteOptions, splitTime12, type Period, type Time12 } from '../time12.ts';

export interface TimePickerProps {
  /** "HH:MM". */
  readonly value: string;
  readonly onChange: (time: string) => void;
  readonly className?: string | undefined;
  readonly hint?: boolean | undefined;
  readonly minuteStep?: number | undefined;
  /** Stretches the picker over the full width. */
  readonly fill?: boolean | undefined;
}

const hours = Array.from({ length: 12 }, (_, index) => index + 1);
const periodLabels: Readonly<Record<Period, string>> = { am: 'صباحاً', pm: 'مساءً' };
const pad2 = (value: number): string => String(value).padStart(2, '0');
const selectClass = 'rounded border border-gray-300 bg-white px-1 py-1';
const narrowOr = (fill: boolean, width: string): string => (fill ? 'min-w-0' : width);

export function TimePicker({ value, onChange, className = '', hint = true, minuteStep = 5, fill = false }: TimePickerProps) {
  const [parts, setParts] = useState<Time12>(() => splitTime12(value));
  const [shownValue, setShownValue] = useState(value);
  if (value !== shownValue) {
    setShownValue(value);
    setParts(splitTime12(value));
  }

  const change = (next: Partial<Time12>) => {
    const merged = { ...parts, ...next };
    setParts(merged);
    const time = joinTime12(merged.hour12, merged.minute, merged.period);
    if (time !== value) onChange(time);
  };

  // With fill, hour and minute share the width equally and the period takes 1.4 shares.
  const share = (grow: number) => (fill ? { flex: `${grow} 1 0` } : undefined);

  return (
    <div className={`${fill ? 'w-full' : ''} ${className}`}>
      <div className={`flex items-center gap-1 ${fill ? 'w-full' : ''}`}>
        <select
          aria-label="الساعة"
          title="الساعة"
          value={parts.hour12}
          onChange={(event) => change({ hour12: Number(event.target.value) })}
          className={`${selectClass} ${narrowOr(fill, 'w-16')}`}
          style={share(1)}
        >
          {hours.map((hour) => (
            <option key={hour} value={hour}>
              {hour}
            </option>
          ))}
        </select>
        <span>:</span>
        <select
          aria-label="الدقيقة"
          title="الدقيقة"
          value={parts.minute}
          onChange={(event) => change({ minute: Number(event.target.value) })}
          className={`${selectClass} ${narrowOr(fill, 'w-16')}`}
          style={share(1)}
        >
          {minuteOptions(minuteStep, parts.minute).map((minute) => (
            <option key={minute} value={minute}>
              {pad2(minute)}
            </option>
          ))}
        </select>
        <select
          aria-label="الفترة"
          title="الفترة"
          value={parts.period}
          onChange={(event) => change({ period: event.target.value === 'pm' ? 'pm' : 'am' })}
          className={`${selectClass} ${narrowOr(fill, 'w-24')}`}
          style={share(1.4)}
        >
          <option value="am">{periodLabels.am}</option>
          <option value="pm">{periodLabels.pm}</option>
        </select>
      </div>
      {hint && <p className="mt-1 text-xs text-gray-500">الوقت: ساعة : دقيقة — صباحاً/مساءً</p>}
    </div>
  );
}
