import { describe, expect, it } from 'vitest';
import { paidToBarberIn, statementPresetRange } from './statementPeriod.ts';

process.env.TZ = 'Europe/Berlin';

describe('statement presets', () => {
  it.each([
    ['this', '2026-12-16', '2026-12-01', '2026-12-16'],
    ['last', '2026-12-01', '2026-11-01', '2026-11-30'],
    ['last', '2026-12-31', '2026-11-01', '2026-11-30'],
    ['last', '2027-01-15', '2026-12-01', '2026-12-31'],
    ['last', '2026-03-31', '2026-02-01', '2026-02-28'],
    ['last', '2026-11-05', '2026-10-01', '2026-10-31'],
    ['all', '2026-12-16', '2000-01-01', '2026-12-16'],
  ] as const)('%s on %s runs from %s to %s', (preset, today, from, to) => {
    expect(statementPresetRange(preset, today)).toEqual({ from, to });
  });
});

it('counts the barber payments of the period only, from the statement and the cash box alike', () => {
  const rows = [
    { type: 'barber_payment', ref_id: 'b1', date: '2026-12-01', amount_syp: 10_000 },
    { type: 'barber_payment', ref_id: 'b1', date: '2026-12-31', amount_syp: 2_500 },
    { type: 'barber_payment', ref_id: 'b1', date: '2027-01-01', amount_syp: 99_999 },
    { type: 'barber_payment', ref_id: 'b2', date: '2026-12-05', amount_syp: 99_999 },
    { type: 'advance_payment', ref_id: 'b1', date: '2026-12-05', amount_syp: 99_999 },
  ];
  expect(paidToBarberIn(rows, 'b1', '2026-12-01', '2026-12-31')).toBe(12_500);
});
