import { describe, expect, it } from 'vitest';
import { renderWaTemplate } from '../customers/whatsapp.ts';
import { formatMoney } from '../shell/formatMoney.ts';
import {
  appointmentStatusActions,
  appointmentWaValues,
  autoAssignNotice,
  barberLine,
  bulkClosePlan,
  dayNotice,
  emptyListText,
  paidMark,
  passesKind,
  serviceNames,
  statusCounts,
  undoErrorText,
} from './appointmentRules.ts';

const barbers = [
  { id: 'b1', name: 'سامر' },
  { id: 'b2', name: 'ماهر' },
];
const services = [
  { id: 's1', name: 'قص شعر' },
  { id: 's2', name: 'لحية' },
];

describe('the card', () => {
  it('offers the status steps of each status in order', () => {
    const steps = Object.fromEntries(
      Object.entries(appointmentStatusActions).map(([from, actions]) => [from, actions.map((a) => `${a.status}:${a.label}`)]),
    );
    expect(steps).toEqual({
      booked: ['confirmed:تأكيد', 'arrived:حضر الزبون', 'cancelled:إلغاء'],
      confirmed: ['arrived:حضر الزبون', 'cancelled:إلغاء', 'no_show:لم يحضر'],
      arrived: ['in_progress:بدء الخدمة'],
      in_progress: [],
      completed: [],
      cancelled: ['booked:إعادة فتح'],
      no_show: ['arrived:حضر الزبون', 'booked:إعادة فتح'],
    });
  });

  it('names each service, with its barber only when the visit is shared between barbers', () => {
    const shared = [
      { service_id: 's1', barber_id: 'b1' },
      { service_id: 's2', barber_id: 'b2' },
      { service_id: 'gone', barber_id: 'b2' },
    ];
    expect(serviceNames(shared, services, barbers)).toEqual(['قص شعر (سامر)', 'لحية (ماهر)']);
    expect(serviceNames([{ service_id: 's1', barber_id: 'b1' }, { service_id: 's2', barber_id: null }], services, barbers)).toEqual([
      'قص شعر',
      'لحية',
    ]);
  });

  it('writes the barber line with who did the work and the source', () => {
    expect(barberLine({ barber_id: 'b1', actual_barber_id: 'b2', source: 'phone' }, barbers)).toBe('💇 سامر (نفّذ: ماهر) · هاتفي');
    expect(barberLine({ barber_id: 'b1', actual_barber_id: 'b1', source: 'walk_in' }, barbers)).toBe('💇 سامر · حضوري');
    expect(barberLine({ barber_id: null, source: 'whatsapp' }, barbers)).toBe('⚠️ بدون حلاق محدد · واتساب');
  });

  it.each([
    [{ final_amount: 1000, paid_amount_syp: 1200 }, ' +إكرامية'],
    [{ final_amount: 1000, paid_amount_syp: 600 }, ' منه دين'],
    [{ final_amount: 1000, paid_amount_syp: 600, forgiven_amount_syp: 400 }, ''],
    [{ final_amount: 1000, paid_amount_syp: 1000 }, ''],
    [{ final_amount: 1000, paid_amount_syp: null }, ''],
  ])('marks %o with %j', (appointment, mark) => {
    expect(paidMark(appointment)).toBe(mark);
  });

  it('fills a reminder from the visit, the customer and the salon', () => {
    const values = appointmentWaValues(
      { date: '2026-10-05', start_time: '18:00', barber_id: 'b1', duration_minutes: 45 },
      { name: 'أحمد', phone: '0933 123 456', whatsapp: '' },
      ['قص شعر', 'لحية'],
      barbers,
      { salonName: 'صالون النخبة', salonPhone: '011222', ownerName: 'أبو علي' },
    );
    const text = renderWaTemplate('{اسم الزبون}|{رقم الزبون}|{التاريخ}|{الوقت}|{الخدمات}|{الحلاق}|{المدة}|{اسم الصالون}|{رقم الصالون}|{اسم المالك}', values);
    expect(text).toBe('أحمد|0933 123 456|الإثنين 5 تشرين الأول 2026|18:00|قص شعر + لحية|سامر|45 دقيقة|صالون النخبة|011222|أبو علي');
  });
});

describe('the page', () => {
  const day = [
    { id: 'a', status: 'booked', is_walk_in: 0 },
    { id: 'b', status: 'arrived', is_walk_in: 1 },
    { id: 'c', status: 'in_progress', is_walk_in: 1 },
    { id: 'd', status: 'confirmed' },
    { id: 'e', status: 'completed' },
  ];

  it('filters by kind and counts the statuses present', () => {
    expect(day.filter((a) => passesKind(a, 'direct')).map((a) => a.id)).toEqual(['b', 'c']);
    expect(day.filter((a) => passesKind(a, 'booked')).map((a) => a.id)).toEqual(['a', 'd', 'e']);
    expect(statusCounts(day.filter((a) => passesKind(a, 'booked')))).toEqual([
      { status: 'booked', count: 1 },
      { status: 'confirmed', count: 1 },
      { status: 'completed', count: 1 },
    ]);
    expect(emptyListText(null)).toBe('لا توجد مواعيد ');
    expect(emptyListText('no_show')).toBe('لا توجد مواعيد ب حالة "لم يحضر"');
  });

  it('plans the bulk close over the visits being served and says what it leaves', () => {
    const rows = [
      { appointment_id: 'b', price_at_time: 500 },
      { appointment_id: 'c', price_at_time: 700 },
      { appointment_id: 'c', price_at_time: 300 },
      { appointment_id: 'a', price_at_time: 900 },
    ];
    expect(bulkClosePlan(day, rows)).toEqual({ ids: ['b', 'c'], total: 1500, left: 2 });
  });

  it('tells a past, a closed and a coming day apart', () => {
    expect(dayNotice('2026-05-02', '2026-05-02', false)).toBeNull();
    expect(dayNotice('2026-05-01', '2026-05-02', false)).toMatch(/^🕓 تستعرض يوماً سابقاً \(الجمعة 1 أيار 2026\)/);
    expect(dayNotice('2026-05-01', '2026-05-02', true)).toMatch(/^🔒 هذا اليوم مُغلق محاسبياً/);
    expect(dayNotice('2026-05-03', '2026-05-02', false)).toMatch(/^📅 تستعرض يوماً قادماً \(الأحد 3 أيار 2026\)/);
  });

  it('words the refusals of an undo', () => {
    expect(undoErrorText(new Error('DEBT_HAS_REPAYMENTS'))).toBe(
      'دين هذا الموعد سُدد جزء منه (حصص الحلاقين دخلت الكشوف)، لذلك لا يمكن التراجع.',
    );
    expect(undoErrorText(new Error('CREDIT_REVERSAL_WOULD_STRAND:2500'))).toContain(`بمقدار ${formatMoney(2500)} عمّا`);
    expect(undoErrorText(new Error('CREDIT_REVERSAL_WOULD_STRAND:'))).toContain(`بمقدار ${formatMoney(0)} عمّا`);
    expect(undoErrorText('disk full')).toBe('تعذّر التراجع لخطأ غير متوقع: disk full');
  });

  it('says whom the automatic assignment chose, or why nobody', () => {
    const visit = { start_time: '10:30' };
    expect(autoAssignNotice({ barberId: 'b2' }, visit, barbers)).toEqual({ ok: true, text: 'تم إسناد الموعد إلى ماهر ✓' });
    expect(autoAssignNotice({ barberId: 'x' }, visit, barbers).text).toBe('تم إسناد الموعد إلى الحلاق ✓');
    expect(autoAssignNotice({ barberId: null }, visit, barbers)).toMatchObject({ ok: false });
    expect(autoAssignNotice({ barberId: null }, visit, barbers).text).toMatch(/^لا يوجد حلاق متاح لوقت هذا الموعد \(10:30\) — /);
    expect(autoAssignNotice({ error: new Error('boom') }, visit, barbers)).toEqual({
      ok: false,
      text: 'تعذّر التوزيع التلقائي لخطأ غير متوقع: boom',
    });
  });
});
