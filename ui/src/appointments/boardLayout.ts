/*
 * Where the day board and its printed form put things: the span of hours,
 * the columns, each block's top and height, the printed hour rows and cells,
 * and the printed day's counts. Minutes are minutes since midnight; the
 * timeline draws 0.8 pixel per minute.
 */
import type { Row } from '../storage/storageAdapter.ts';
import { paidAmountOf } from '../store/money.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { timeToMinutes } from '../store/time.ts';
import type { AppointmentStatus } from '../store/vocabulary.ts';
import type { DayHours } from '../store/workingHours.ts';

export const boardPxPerHour = 48;
export const boardMinCardHeight = 26;
/** The opening and closing minute of a closed day, and the fixed base of the printed board. */
export const closedDaySpan = { open: 480, close: 1320 } as const;

const pxPerMinute = boardPxPerHour / 60;

/** Fill and border classes per status. */
export const boardStatusColors: Readonly<Record<AppointmentStatus, string>> = {
  booked: 'bg-blue-100 border-blue-400 text-blue-900',
  confirmed: 'bg-indigo-100 border-indigo-400 text-indigo-900',
  arrived: 'bg-yellow-100 border-yellow-400 text-yellow-900',
  in_progress: 'bg-orange-100 border-orange-400 text-orange-900',
  completed: 'bg-green-100 border-green-500 text-green-900',
  cancelled: 'bg-red-100 border-red-400 text-red-900 opacity-60',
  no_show: 'bg-gray-100 border-gray-400 text-gray-700 opacity-60',
};

export const boardPrintStatusIcons: Readonly<Record<AppointmentStatus, string>> = {
  booked: '⏳',
  confirmed: '☑',
  arrived: '🔔',
  in_progress: '✂',
  completed: '✓',
  cancelled: '✗',
  no_show: '—',
};

const storedNumber = (value: unknown): number | null =>
  typeof value === 'number' && Number.isFinite(value) ? value : null;

/** What a stored appointment row brought in: `paidAmountOf` over its untyped fields. */
export const paidOfRow = (row: Row): number =>
  paidAmountOf({ paid_amount_syp: storedNumber(row.paid_amount_syp), final_amount: storedNumber(row.final_amount) });

const floorHour = (minutes: number): number => Math.floor(minutes / 60) * 60;
const ceilHour = (minutes: number): number => Math.ceil(minutes / 60) * 60;

/** Minutes of a stored time, or nothing when it is not one (a barber without hours). */
function minutesOf(value: unknown): number | undefined {
  const minutes = timeToMinutes(textOf(value));
  return Number.isFinite(minutes) ? minutes : undefined;
}

const startOf = (appointment: Row): number | undefined => minutesOf(appointment.start_time);

function endOf(appointment: Row): number | undefined {
  const start = startOf(appointment);
  return start === undefined ? undefined : start + numberOf(appointment.duration_minutes);
}

const given = (values: ReadonlyArray<number | undefined>): number[] =>
  values.filter((value): value is number => value !== undefined);

/** The whole hours from the earliest to the latest minute, outward. */
function hourSpan(earliest: readonly number[], latest: readonly number[]): { start: number; end: number } {
  return { start: floorHour(Math.min(...earliest)), end: ceilHour(Math.max(...latest)) };
}

export interface BoardSpan {
  readonly start: number;
  readonly end: number;
  /** The salon's hours of the day; the closed-day span when it is closed. */
  readonly open: number;
  readonly close: number;
  readonly closed: boolean;
}

export function boardSpan(day: DayHours, barbers: readonly Row[], shown: readonly Row[]): BoardSpan {
  const open = day.closed ? closedDaySpan.open : timeToMinutes(day.open);
  const close = day.closed ? closedDaySpan.close : timeToMinutes(day.close);
  const { start, end } = hourSpan(
    [open, ...given(barbers.map((b) => minutesOf(b.start_time))), ...given(shown.map(startOf))],
    [close, ...given(barbers.map((b) => minutesOf(b.end_time))), ...given(shown.map(endOf))],
  );
  return { start, end, open, close, closed: day.closed };
}

/** Pixels from the top of the timeline to the minute. */
export const boardOffset = (minutes: number, span: BoardSpan): number => (minutes - span.start) * pxPerMinute;

export const boardHeight = (span: BoardSpan): number => (span.end - span.start) * pxPerMinute;

export function blockGeometry(appointment: Row, span: BoardSpan): { top: number; height: number } {
  return {
    top: Math.max(0, boardOffset(startOf(appointment) ?? span.start, span)),
    height: Math.max(boardMinCardHeight, numberOf(appointment.duration_minutes) * pxPerMinute),
  };
}

/** Every whole hour of the span, both ends included. */
export function hourMarks(start: number, end: number): number[] {
  const marks: number[] = [];
  for (let minute = start; minute <= end; minute += 60) marks.push(minute);
  return marks;
}

/** Where the current-time line goes, or null when the board is not today's or the clock is outside the span. */
export function nowLineOffset(selectedDate: string, today: string, nowMinute: number, span: BoardSpan): number | null {
  if (selectedDate !== today || nowMinute < span.start || nowMinute > span.end) return null;
  return boardOffset(nowMinute, span);
}

export const boardAppointments = (appointments: readonly Row[], showWalkIn: boolean): Row[] =>
  showWalkIn ? [...appointments] : appointments.filter((row) => !row.is_walk_in);

const barberIdOf = (appointment: Row): string => textOf(appointment.barber_id);

export interface BoardColumn {
  /** Null for the column of appointments without a barber. */
  readonly barber: Row | null;
  readonly appointments: Row[];
}

/**
 * The unassigned column first, then one per barber in store order. An
 * appointment of a barber not among them has no column.
 */
export function boardColumns(barbers: readonly Row[], appointments: readonly Row[]): BoardColumn[] {
  return [
    { barber: null, appointments: appointments.filter((row) => barberIdOf(row) === '') },
    ...barbers.map((barber) => ({ barber, appointments: appointments.filter((row) => barberIdOf(row) === barber.id) })),
  ];
}

/** The printed board's hour rows: the fixed base widened by the barbers' hours and the day's visits. */
export function printableHours(barbers: readonly Row[], appointments: readonly Row[]): number[] {
  const { start, end } = hourSpan(
    [closedDaySpan.open, ...given(barbers.map((b) => minutesOf(b.start_time))), ...given(appointments.map(startOf))],
    [closedDaySpan.close, ...given(barbers.map((b) => minutesOf(b.end_time))), ...given(appointments.map(endOf))],
  );
  return hourMarks(start, end);
}

/** The printed columns: the unassigned one only when some appointment has no barber. */
export function printableColumns(barbers: readonly Row[], appointments: readonly Row[]): BoardColumn[] {
  const columns = boardColumns(barbers, appointments);
  return columns.filter((column) => column.barber !== null || column.appointments.length > 0);
}

/** The column's appointments that start within the hour, by start time. */
export function hourCell(column: BoardColumn, hour: number): Row[] {
  return column.appointments
    .filter((row) => {
      const start = startOf(row);
      return start !== undefined && start >= hour && start < hour + 60;
    })
    .sort((a, b) => (startOf(a) ?? 0) - (startOf(b) ?? 0));
}

export interface DayCounts {
  readonly total: number;
  readonly completed: number;
  readonly cancelled: number;
  /** What completed visits brought in; other visits add nothing. */
  readonly received: number;
}

export function dayCounts(appointments: readonly Row[]): DayCounts {
  const completed = appointments.filter((row) => row.status === 'completed');
  return {
    total: appointments.length,
    completed: completed.length,
    cancelled: appointments.filter((row) => row.status === 'cancelled').length,
    received: completed.reduce((sum, row) => sum + paidOfRow(row), 0),
  };
}
