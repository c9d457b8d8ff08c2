/*
 * The 12-hour reading of "HH:MM" times, as the time picker shows them, and
 * the picker's minute choices. A text that is no time reads as 9:00 am.
 */

export type Period = 'am' | 'pm';

export interface Time12 {
  readonly hour12: number;
  readonly minute: number;
  readonly period: Period;
}

const timePattern = /^(\d{1,2}):(\d{2})$/;

export function splitTime12(time: string): Time12 {
  const match = timePattern.exec(time);
  if (match === null) return { hour12: 9, minute: 0, period: 'am' };
  const hours = Number(match[1]);
  const minute = Number(match[2]);
  return { hour12: hours % 12 === 0 ? 12 : hours % 12, minute, period: hours >= 12 ? 'pm' : 'am' };
}

const pad2 = (value: number): string => String(value).padStart(2, '0');

export function joinTime12(hour12: number, minute: number, period: Period): string {
  const hours = (hour12 % 12) + (period === 'pm' ? 12 : 0);
  return `${pad2(hours)}:${pad2(minute)}`;
}

/** Multiples of the step from 0 below 60, with the current minute added in order when it is off the step. */
export function minuteOptions(minuteStep: number, currentMinute: number): number[] {
  const options = Array.from({ length: Math.ceil(60 / minuteStep) }, (_, index) => index * minuteStep);
  if (!options.includes(currentMinute)) {
    options.push(currentMinute);
    options.sort((a, b) => a - b);
  }
  return options;
}
