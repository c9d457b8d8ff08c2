/*
 * The rules of the customer form apart from its screen: the advisory
 * duplicate-phone warning and the fields a save writes. A new customer
 * leaves empty optional fields out; an edit writes every field, an emptied
 * one as null, so that clearing a field clears the stored value.
 */
import type { Row } from '../storage/storageAdapter.ts';

export interface CustomerFormValues {
  readonly name: string;
  readonly is_vip: boolean;
  readonly phone: string;
  readonly whatsapp: string;
  readonly preferred_barber_id: string;
  readonly email: string;
  /** "YYYY-MM-DD" or empty. */
  readonly birthday: string;
  readonly notes: string;
}

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

export function customerFormValues(customer: Row | null): CustomerFormValues {
  return {
    name: textOf(customer?.name),
    is_vip: customer?.is_vip === true || customer?.is_vip === 1,
    phone: textOf(customer?.phone),
    whatsapp: textOf(customer?.whatsapp),
    preferred_barber_id: textOf(customer?.preferred_barber_id),
    email: textOf(customer?.email),
    birthday: textOf(customer?.birthday),
    notes: textOf(customer?.notes),
  };
}

const minimumComparedPhoneLength = 6;

/** The warning under the phone field: another customer stores exactly this text. */
export function duplicatePhoneWarning(phone: string, customers: readonly Row[], editedId: string | null): string | null {
  if (phone.length < minimumComparedPhoneLength) return null;
  const owner = customers.find((row) => row.id !== editedId && row.phone === phone);
  return owner === undefined ? null : `تنبيه: يوجد زبون بهذا الرقم (${textOf(owner.name)})`;
}

const optionalKeys = ['phone', 'whatsapp', 'preferred_barber_id', 'email', 'birthday', 'notes'] as const;

/** What a save writes, or null when the trimmed name is empty (the save then does nothing). */
export function customerFormFields(values: CustomerFormValues, isNew: boolean): Row | null {
  const name = values.name.trim();
  if (name === '') return null;
  const fields: Row = { name, is_vip: values.is_vip };
  for (const key of optionalKeys) {
    const value = values[key].trim();
    if (value !== '') fields[key] = value;
    else if (!isNew) fields[key] = null;
  }
  return fields;
}
