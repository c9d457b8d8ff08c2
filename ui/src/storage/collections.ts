/*
 * The 27 collection names, the same set as the host's whitelist. The order
 * matters: a browser restore walks the collections in it and a full export
 * lists them in it. Names are compared exactly, so case counts.
 */

export const allowedCollections = [
  'users',
  'barbers',
  'service_categories',
  'services',
  'customers',
  'customer_photos',
  'appointments',
  'appointment_services',
  'payments',
  'currencies',
  'exchange_rates',
  'daily_closings',
  'application_settings',
  'expense_categories',
  'expenses',
  'advances',
  'advance_installments',
  'activity_log',
  'packages',
  'package_items',
  'debts',
  'payables',
  'cash_transactions',
  'partners',
  'attendance',
  'pay_adjustments',
  'leaves',
] as const;

export type Collection = (typeof allowedCollections)[number];

/** Collections whose rows the browser store stamps with `updated_at` on every update. */
export const timestampedCollections: readonly Collection[] = [
  'barbers',
  'services',
  'customers',
  'appointments',
];

const allowed: ReadonlySet<string> = new Set(allowedCollections);

/** Refuses a name outside the list with the same text the host uses. */
export function assertAllowedCollection(name: string): asserts name is Collection {
  if (!allowed.has(name)) {
    throw new Error('Collection not allowed: ' + name);
  }
}

/** Where a failing step of a batch stands, counting from 1, before its own text. */
export function stepFailureText(index: number, text: string): string {
  return `step ${index + 1}: ${text}`;
}

/** Refuses a batch before anything is written when one of its steps names a collection outside the list. */
export function assertAllowedSteps(steps: readonly { readonly collection: string }[]): void {
  steps.forEach(({ collection }, index) => {
    if (!allowed.has(collection)) throw new Error(stepFailureText(index, 'Collection not allowed: ' + collection));
  });
}
