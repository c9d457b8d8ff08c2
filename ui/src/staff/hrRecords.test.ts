import { describe, expect, it } from 'vitest';
import type { Row } from '../storage/storageAdapter.ts';
import { attendanceEntries, attendanceLines, hrReportRows, leaveBalance, leaveDayCount } from './hrRecords.ts';

process.env.TZ = 'Europe/Berlin';

describe('leave days', () => {
  it.each([
    ['2026-12-30', '2027-01-02', 4],
    ['2026-03-27', '2026-03-30', 4],
    ['2026-10-24', '2026-10-26', 3],
    ['2026-05-05', '2026-05-05', 1],
    ['2026-05-05', '2026-05-01', 0],
    ['', '2026-05-01', 0],
  ])('%s to %s counts %i days', (from, to, expected) => {
    expect(leaveDayCount(from, to)).toBe(expected);
  });

  it('takes paid leaves from the balance of the year they start in', () => {
    const leaves: Row[] = [
      { barber_id: 'b1', kind: 'paid', from_date: '2026-12-30', to_date: '2027-01-02', days: 4 },
      { barber_id: 'b1', kind: 'unpaid', from_date: '2026-06-01', days: 3 },
      { barber_id: 'b1', kind: 'paid', from_date: '2025-06-01', days: 9 },
      { barber_id: 'b2', kind: 'paid', from_date: '2026-06-01', days: 9 },
    ];
    expect(leaveBalance({ id: 'b1', annual_leave_days: 14 }, leaves, '2026')).toBe(10);
    expect(leaveBalance({ id: 'b1', annual_leave_days: 14 }, leaves, '2027')).toBe(14);
    expect(leaveBalance({ id: 'b1' }, leaves, '2025')).toBe(-9);
  });
});

describe('attendance sheet', () => {
  const barbers: Row[] = [
    { id: 'b1', start_time: '09:00', end_time: '17:00' },
    { id: 'b2', start_time: '10:00', end_time: '22:00' },
  ];

  it('starts from the saved row of the date, else present for the barber hours', () => {
    const saved: Row[] = [
      { barber_id: 'b2', date: '2026-12-14', status: 'late', check_in: '10:30', notes: 'زحمة' },
      { barber_id: 'b1', date: '2026-12-13', status: 'absent' },
    ];
    expect(attendanceLines(barbers, saved, '2026-12-14')).toEqual([
      { barberId: 'b1', status: 'present', checkIn: '09:00', checkOut: '17:00', notes: '' },
      { barberId: 'b2', status: 'late', checkIn: '10:30', checkOut: '', notes: 'زحمة' },
    ]);
  });

  it('saves times only for worked days, whatever was shown before the status changed', () => {
    expect(
      attendanceEntries([
        { barberId: 'b1', status: 'absent', checkIn: '09:00', checkOut: '17:00', notes: ' ' },
        { barberId: 'b2', status: 'leave_paid', checkIn: '09:00', checkOut: '17:00', notes: 'سفر' },
        { barberId: 'b3', status: 'late', checkIn: '10:15', checkOut: '', notes: '' },
      ]),
    ).toEqual([
      { barber_id: 'b1', status: 'absent' },
      { barber_id: 'b2', status: 'leave_paid', notes: 'سفر' },
      { barber_id: 'b3', status: 'late', check_in: '10:15' },
    ]);
  });
});

describe('staff report', () => {
  it('counts the period by status, leaves by overlap, and never the rewards of repaid debts', () => {
    const barbers: Row[] = [{ id: 'b1' }, { id: 'b2' }, { id: 'b3' }];
    const rows = hrReportRows(
      barbers,
      {
        attendance: [
          { barber_id: 'b1', date: '2026-12-01', status: 'present' },
          { barber_id: 'b1', date: '2026-12-02', status: 'late' },
          { barber_id: 'b1', date: '2026-12-03', status: 'absent' },
          { barber_id: 'b1', date: '2026-11-30', status: 'absent' },
        ],
        payAdjustments: [
          { barber_id: 'b1', date: '2026-12-05', kind: 'reward', amount: 2_000 },
          { barber_id: 'b1', date: '2026-12-06', kind: 'penalty', amount: 500 },
          { barber_id: 'b1', date: '2026-12-06', kind: 'reward', amount: 9_000, ref_type: 'debt' },
          { barber_id: 'b3', date: '2026-12-06', kind: 'reward', amount: 9_000, ref_type: 'debt' },
        ],
        leaves: [{ barber_id: 'b2', from_date: '2026-11-28', to_date: '2026-12-01', days: 4 }],
      },
      '2026-12-01',
      '2026-12-31',
    );
    expect(rows.map((row) => [row.barber.id, row.present, row.late, row.absent, row.total, row.leavesCount, row.rewards, row.penalties, row.net])).toEqual([
      ['b1', 1, 1, 1, 3, 0, 2_000, 500, 1_500],
      ['b2', 0, 0, 0, 0, 1, 0, 0, 0],
    ]);
  });
});
