/*
 * Money rules shared by every amount the interface computes. Amounts in
 * Syrian pounds are whole pounds; halves round up, towards positive infinity,
 * so a refund of -2.5 rounds to -2 just as a charge of 2.5 rounds to 3.
 */

export const sypCurrency = 'SYP';

export function roundHalfUp(value: number): number {
  // Math.round already sends halves towards +infinity; only -0 is tidied away.
  const rounded = Math.round(value);
  return rounded === 0 ? 0 : rounded;
}

/** An amount in pounds: as it stands for "SYP", else converted at the rate and rounded. */
export function amountInSyp(amount: number, currency: string, exchangeRate: number): number {
  return currency === sypCurrency ? amount : roundHalfUp(amount * exchangeRate);
}

/** The revenue of a completed appointment: what was received, else its final amount. */
export function paidAmountOf(appointment: {
  readonly paid_amount_syp?: number | null | undefined;
  readonly final_amount?: number | null | undefined;
}): number {
  return appointment.paid_amount_syp ?? appointment.final_amount ?? 0;
}
