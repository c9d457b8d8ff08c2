import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import {
  blockGeometry,
  boardAppointments,
  boardColumns,
  boardHeight,
  boardSpan,
  dayCounts,
  hourCell,
  hourMarks,
  nowLineOffset,
  printableColumns,
  printableHours,
} from './boardLayout.ts';

const openDay = (open: string, close: string) => ({ closed: false, open, close });
const visit = (id: string, start_time: string, duration_minutes: number, extra: Row = {}): Row => ({
  id,
  start_time,
  duration_minutes,
  status: 'booked',
  ...extra,
});

describe('the board span', () => {
  it('takes the working hours outward to whole hours, widened by barbers and visits', () => {
    expect(boardSpan(openDay('09:30', '20:15'), [], [])).toMatchObject({ start: 540, end: 1260, open: 570, close: 1215 });
    const barbers = [{ id: 'b', start_time: '08:45', end_time: '22:10' }, { id: 'c', start_time: '', end_time: '' }];
    expect(boardSpan(openDay('09:00', '21:00'), barbers, [])).toMatchObject({ start: 480, end: 1380 });
    // A visit at 07:15 on a day that opens at 09:00 starts the span at 07:00; one running late ends it after.
    const span = boardSpan(openDay('09:00', '21:00'), [], [visit('a', '07:15', 30), visit('b', '20:50', 40)]);
    expect(span).toMatchObject({ start: 420, end: 1320 });
    expect(boardHeight(span)).toBe(720);
  });

  it('spans 08:00 to 22:00 on a closed day', () => {
    expect(boardSpan({ closed: true, open: '09:00', close: '21:00' }, [], [])).toEqual({
      start: 480,
      end: 1320,
      open: 480,
      close: 1320,
      closed: true,
    });
  });

  it('places blocks by start and sizes them by duration, never below the least height', () => {
    const span = boardSpan(openDay('09:00', '21:00'), [], []);
    expect(blockGeometry(visit('a', '10:30', 10), span)).toEqual({ top: 72, height: 26 });
    expect(blockGeometry(visit('b', '09:00', 60), span)).toEqual({ top: 0, height: 48 });
    expect(blockGeometry(visit('c', '12:00', 45), span)).toEqual({ top: 144, height: 36 });
    expect(hourMarks(540, 720)).toEqual([540, 600, 660, 720]);
  });

  it('draws the current time only on today and inside the span', () => {
    const span = boardSpan(openDay('09:00', '21:00'), [], []);
    expect(nowLineOffset('2026-05-02', '2026-05-02', 600, span)).toBe(48);
    expect(nowLineOffset('2026-05-02', '2026-05-02', 1260, span)).toBe(576);
    expect(nowLineOffset('2026-05-02', '2026-05-02', 1261, span)).toBeNull();
    expect(nowLineOffset('2026-05-01', '2026-05-02', 600, span)).toBeNull();
  });
});

describe('columns', () => {
  const barbers = [{ id: 'b1' }, { id: 'b2' }];
  const day = [
    visit('free', '10:00', 30, { barber_id: null }),
    visit('one', '10:00', 30, { barber_id: 'b1' }),
    visit('gone', '11:00', 30, { barber_id: 'retired' }),
    visit('walk', '12:00', 30, { barber_id: 'b2', is_walk_in: 1 }),
  ];

  it('puts unassigned visits first, each barber after, and drops visits of barbers not active', () => {
    const columns = boardColumns(barbers, day).map((c) => [c.barber?.id ?? null, c.appointments.map((a) => a.id)]);
    expect(columns).toEqual([
      [null, ['free']],
      ['b1', ['one']],
      ['b2', ['walk']],
    ]);
    expect(boardAppointments(day, false).map((a) => a.id)).toEqual(['free', 'one', 'gone']);
    expect(boardAppointments(day, true)).toHaveLength(4);
  });

  it('prints the unassigned column only when some visit has no barber', () => {
    expect(printableColumns(barbers, day).map((c) => c.barber?.id ?? null)).toEqual([null, 'b1', 'b2']);
    expect(printableColumns(barbers, day.slice(1)).map((c) => c.barber?.id ?? null)).toEqual(['b1', 'b2']);
  });
});

describe('the printed board', () => {
  it('rows every hour from the fixed base, widened by barbers and visits, ignoring the working hours', () => {
    expect(printableHours([], [])).toEqual(hourMarks(480, 1320));
    const rows = printableHours([{ id: 'b', start_time: '09:00', end_time: '22:30' }], [visit('a', '07:40', 20)]);
    expect(rows[0]).toBe(420);
    expect(rows.at(-1)).toBe(1380);
  });

  it('fills a cell with the visits that start in its hour, by time', () => {
    const [column] = boardColumns([], [
      visit('late', '10:45', 15, { barber_id: null }),
      visit('early', '10:05', 15, { barber_id: null }),
      visit('next', '11:00', 15, { barber_id: null }),
    ]);
    expect(hourCell(column!, 600).map((a) => a.id)).toEqual(['early', 'late']);
    expect(hourCell(column!, 660).map((a) => a.id)).toEqual(['next']);
  });

  it('counts the day and what its completed visits brought in', () => {
    const counts = dayCounts([
      visit('a', '10:00', 30, { status: 'completed', final_amount: 1000, paid_amount_syp: 1200 }),
      visit('b', '11:00', 30, { status: 'completed', final_amount: 500, paid_amount_syp: null }),
      visit('c', '12:00', 30, { status: 'cancelled', final_amount: 700 }),
      visit('d', '13:00', 30, { status: 'in_progress', final_amount: 300 }),
    ]);
    expect(counts).toEqual({ total: 4, completed: 2, cancelled: 1, received: 1700 });
  });
});
