import { describe, expect, it } from 'vitest';
import { customerFormFields, customerFormValues, duplicatePhoneWarning } from './customerForm.ts';

const customers = [
  { id: 'walk_in', name: 'زبون غير دائم', phone: '' },
  { id: 'c1', name: 'سامر', phone: '0933123456' },
  { id: 'c2', name: 'قديم', phone: '12345', is_archived: true },
  { id: 'c3', name: 'مؤرشف', phone: '0944555666', is_archived: true },
];

describe('duplicatePhoneWarning', () => {
  it.each([
    ['0933123456', null, 'تنبيه: يوجد زبون بهذا الرقم (سامر)'],
    ['0933123456', 'c1', null], // the edited customer is not compared with himself
    ['12345', null, null], // five characters are never compared
    ['0933 123 456', null, null], // exact characters only
    ['093312345', null, null],
    ['0944555666', null, 'تنبيه: يوجد زبون بهذا الرقم (مؤرشف)'], // archived customers count
  ])('%s (editing %s)', (phone, editedId, expected) => {
    expect(duplicatePhoneWarning(phone, customers, editedId)).toBe(expected);
  });
});

describe('customerFormFields', () => {
  const stored = {
    id: 'c1',
    name: 'سامر',
    is_vip: true,
    phone: '0933123456',
    email: 'a@b.sy',
    birthday: '1990-04-02',
    preferred_barber_id: 'b1',
    notes: 'حساسية',
  };

  it('does nothing for a name of spaces only', () => {
    expect(customerFormFields({ ...customerFormValues(null), name: '   ' }, true)).toBeNull();
  });

  it('leaves empty optional fields out of a new customer and trims the rest', () => {
    const values = { ...customerFormValues(null), name: '  رامي ', phone: ' 0999 ', notes: '  ' };
    expect(customerFormFields(values, true)).toEqual({ name: 'رامي', is_vip: false, phone: '0999' });
  });

  it('writes every field of an edit, an emptied one as null', () => {
    const values = { ...customerFormValues(stored), email: '', preferred_barber_id: '' };
    expect(customerFormFields(values, false)).toEqual({
      name: 'سامر',
      is_vip: true,
      phone: '0933123456',
      whatsapp: null,
      preferred_barber_id: null,
      email: null,
      birthday: '1990-04-02',
      notes: 'حساسية',
    });
  });
});
