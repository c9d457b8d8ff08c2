/*
 * The first page after sign-in: the selected day at a glance and, for users
 * who see money, the day's takings and what is still owed each way. Every
 * card and name leads to the page that holds its detail, when the user may
 * open it.
 */
import { useState, type ReactNode } from 'react';
import { useAppStore, type NavFocus } from '../store/index.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { nameOf, textOf } from '../store/rowReaders.ts';
import { appointmentStatusClasses, appointmentStatusLabels, type AppointmentStatus } from '../store/vocabulary.ts';
import { canAccessPage, hasFinanceAccess } from '../users/roles.ts';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { Hint } from '../shell/Hint.tsx';
import { PageTitle } from '../shell/PageTitle.tsx';
import { ProductCatalogueDialog } from '../shell/ProductCatalogueDialog.tsx';
import { recordCurrency, unpaidAmount, unpaidAmountSyp } from '../cash/owedRecords.ts';
import { RatesEditor } from '../cash/RatesEditor.tsx';
import { barberDayCount, dayFigures, debtorsOf, openBalances } from './dashboardFigures.ts';
import { makerName } from '../shell/makerName.ts';
import { cardShadow } from '../shell/kit/cards.ts';

type Go = (() => void) | undefined;

interface CardProps {
  readonly icon: string;
  readonly label: string;
  readonly value: string | number;
  readonly tone: string;
  readonly tooltip: string;
  readonly go: Go;
}

function Card({ icon, label, value, tone, tooltip, go }: CardProps) {
  const body = (
    <>
      <div className="text-2xl">{icon}</div>
      <div className="mt-1 text-sm text-slate-600">{label}</div>
      <div className={`mt-1 text-base font-bold whitespace-nowrap xl:text-xl ${tone}`} data-value>{value}</div>
    </>
  );
  const frame = `min-w-0 rounded-xl border border-slate-200 bg-white p-3 text-right ${cardShadow}`;
  return go === undefined ? (
    <div className={frame} data-card={label}>{body}</div>
  ) : (
    <button type="button" title={tooltip} onClick={go} data-card={label}
            className={`${frame} transition hover:-translate-y-0.5 hover:shadow-md`}>
      {body}
    </button>
  );
}

/** A name or heading that leads somewhere when allowed, else plain text. */
function Jump({ go, tooltip, children, className = '' }: { go: Go; tooltip: string; children: ReactNode; className?: string }) {
  if (go === undefined) return <span className={className}>{children}</span>;
  return (
    <button type="button" title={tooltip} onClick={go} className={`${className} text-right hover:text-blue-700 hover:underline`}>
      {children}
    </button>
  );
}

function Block({ heading, more, children }: { heading: ReactNode; more: ReactNode; children: ReactNode }) {
  return (
    <section className={`rounded-xl border border-slate-200 bg-white p-4 ${cardShadow}`}>
      <div className="mb-3 flex items-center justify-between gap-2">
        <h2 className="text-lg font-bold text-slate-800">{heading}</h2>
        {more}
      </div>
      {children}
    </section>
  );
}

const moreLink = 'text-sm font-bold text-blue-700 hover:underline';

function RatesBlock() {
  return (
    <section className={`rounded-xl border border-slate-200 bg-white p-4 ${cardShadow}`} data-testid="rates-block">
      <h2 className="mb-3 text-lg font-bold text-slate-800">💱 أسعار الصرف</h2>
      <RatesEditor />
      <div className="mt-3">
        <Hint>السعر الجديد يسري على العمليات القادمة فقط، ويُحدَّث من هنا أو من الإغلاق اليومي — المصدر واحد.</Hint>
      </div>
    </section>
  );
}

const isStatus = (value: unknown): value is AppointmentStatus =>
  typeof value === 'string' && value in appointmentStatusLabels;

function CatalogueBanner() {
  const [open, setOpen] = useState(false);
  return (
    <div className="no-print flex items-center gap-3 rounded-xl bg-gradient-to-l from-violet-600 to-blue-600 p-4 text-white" data-testid="catalogue-banner">
      <span className="text-3xl" aria-hidden="true">🚀</span>
      <div className="flex-1">
        <p className="font-bold">منتجات {makerName} الأخرى</p>
        <p className="text-sm text-white/80">أنظمة وتطبيقات جديدة لخدمة عملك — اكتشفها دون مغادرة التطبيق.</p>
      </div>
      <button type="button" onClick={() => setOpen(true)} className="rounded-lg bg-white px-4 py-2 font-bold text-violet-700 hover:bg-violet-50">
        استعرض منتجاتنا
      </button>
      {open && <ProductCatalogueDialog onClose={() => setOpen(false)} />}
    </div>
  );
}

export function DashboardPage() {
  const appointments = useAppStore((s) => s.appointments);
  const barbers = useAppStore((s) => s.barbers);
  const dayServiceLines = useAppStore((s) => s.dayServiceLines);
  const debts = useAppStore((s) => s.openDebts);
  const payables = useAppStore((s) => s.payables);
  const customers = useAppStore((s) => s.customers);
  const currentUser = useAppStore((s) => s.currentUser);
  const setPage = useAppStore((s) => s.setPage);
  const navigateTo = useAppStore((s) => s.navigateTo);

  const finance = hasFinanceAccess(currentUser);
  /** The jump to a page, or undefined when the user may not open it. */
  const jump = (page: string, focus?: NavFocus): Go =>
    canAccessPage(currentUser, page) ? () => navigateTo(page, focus) : undefined;
  const toList = (statusFilter?: AppointmentStatus): Go =>
    jump('appointments', { kind: 'appointments', view: 'list', ...(statusFilter ? { statusFilter } : {}) });
  const toBarbers = jump('barber_statement', { kind: 'barber_statement', tab: 'summary' });
  const toDebts = jump('debts');
  const toPayables = jump('payables');

  const figures = dayFigures(appointments, dayServiceLines);
  const balances = openBalances(debts, payables);
  const customerName = (id: unknown): string | undefined => nameOf(customers, id);
  const barberName = (id: unknown): string | undefined => nameOf(barbers, id);

  const cardGrid = finance ? 'lg:grid-cols-7' : 'lg:grid-cols-4';

  return (
    <section className="space-y-4 p-6" data-page="dashboard">
      <PageTitle page="dashboard" />

      <div className={`grid grid-cols-2 gap-3 md:grid-cols-3 ${cardGrid}`} data-testid="dashboard-cards">
        <Card icon="📅" label="مواعيد اليوم" value={figures.bookings} tone="text-slate-800" tooltip="عرض كل مواعيد اليوم" go={toList()} />
        <Card icon="✅" label="مكتملة" value={figures.completed} tone="text-green-700" tooltip="عرض المواعيد المكتملة" go={toList('completed')} />
        <Card icon="⏳" label="قيد التنفيذ" value={figures.inProgress} tone="text-orange-600" tooltip="عرض المواعيد قيد التنفيذ" go={toList('in_progress')} />
        <Card icon="🕐" label="بالانتظار" value={figures.waiting} tone="text-yellow-700" tooltip="عرض المواعيد بالحضور/المؤكدة" go={toList()} />
        {finance && (
          <>
            <Card icon="💰" label="إيراد اليوم" value={formatMoney(figures.revenue)} tone="text-emerald-700" tooltip="الانتقال إلى الإغلاق اليومي" go={jump('closing')} />
            <Card icon="💇" label="عمولات الحلاقين" value={formatMoney(figures.commissions)} tone="text-purple-700" tooltip="عرض الملخّص التجميعي لمستحقات الحلاقين" go={toBarbers} />
            <Card icon="🧾" label="ديون مستحقة" value={formatMoney(balances.debtsTotal)} tone="text-red-600" tooltip="إدارة ديون الزبائن" go={toDebts} />
            <Card icon="📤" label="التزامات علينا" value={formatMoney(balances.payablesTotal)} tone="text-amber-700" tooltip="إدارة التزامات الصالون" go={toPayables} />
          </>
        )}
      </div>

      <CatalogueBanner />

      {finance && <RatesBlock />}

      <div className="flex gap-2">
        <button type="button" onClick={() => setPage('appointments')}
                className="rounded-lg bg-blue-600 px-4 py-2 font-bold text-white hover:bg-blue-700">
          + حجز جديد
        </button>
        <button type="button" onClick={() => setPage('customers')}
                className="rounded-lg border border-blue-600 px-4 py-2 font-bold text-blue-700 hover:bg-blue-50">
          + زبون جديد
        </button>
      </div>

      <div className="grid gap-4 lg:grid-cols-2">
        <Block
          heading={<Jump go={toList()} tooltip="فتح قائمة مواعيد الزبائن">مواعيد اليوم</Jump>}
          more={toList() && <button type="button" onClick={toList()} className={moreLink}>عرض القائمة ←</button>}
        >
          {appointments.length === 0 ? (
            <p className="text-slate-500">لا توجد مواعيد لهذا اليوم</p>
          ) : (
            <ul className="divide-y divide-slate-100" data-testid="day-list">
              {appointments.slice(0, 10).map((a) => {
                const barber = barberName(a.barber_id);
                return (
                  <li key={String(a.id)} className="flex items-center gap-2 py-2">
                    <span dir="ltr" className="w-14 text-sm text-slate-500">{textOf(a.start_time)}</span>
                    <Jump go={jump('appointments', { kind: 'appointments', view: 'list', editAppointmentId: String(a.id) })}
                          tooltip="تحرير هذا الموعد" className="font-bold text-slate-800">
                      {customerName(a.customer_id) ?? 'زبون'}
                    </Jump>
                    {barber !== undefined && <span className="text-sm text-slate-500">— {barber}</span>}
                    {isStatus(a.status) && (
                      <span className={`ms-auto rounded-full px-2 py-0.5 text-xs ${appointmentStatusClasses[a.status]}`}>
                        {appointmentStatusLabels[a.status]}
                      </span>
                    )}
                  </li>
                );
              })}
            </ul>
          )}
        </Block>

        <Block
          heading={<Jump go={toBarbers} tooltip="فتح الملخّص التجميعي لحسابات الحلاقين">الحلاقون ({barbers.length})</Jump>}
          more={toBarbers && <button type="button" onClick={toBarbers} className={moreLink}>الملخّص التجميعي ←</button>}
        >
          {barbers.length === 0 ? (
            <p className="text-slate-500">أضف حلاقين للبدء</p>
          ) : (
            <div className="flex flex-wrap gap-2">
              {barbers.map((b) => {
                const name = textOf(b.name);
                const go = jump('barber_statement', { kind: 'barber_statement', tab: 'individual', barberId: String(b.id) });
                const chip = `${name} (${barberDayCount(appointments, b.id)} مواعيد)`;
                return go === undefined ? (
                  <span key={String(b.id)} className="rounded-full bg-slate-100 px-3 py-1 text-sm">{chip}</span>
                ) : (
                  <button key={String(b.id)} type="button" title={`كشف حساب ${name}`} onClick={go}
                          className="rounded-full bg-slate-100 px-3 py-1 text-sm hover:bg-blue-100">
                    {chip}
                  </button>
                );
              })}
            </div>
          )}
        </Block>

        {finance && balances.openDebts.length > 0 && (
          <Block
            heading={<Jump go={toDebts} tooltip="فتح إدارة ديون الزبائن">🧾 ديون مستحقة ({balances.openDebts.length})</Jump>}
            more={toDebts && <button type="button" onClick={toDebts} className={moreLink}>إدارة الديون ←</button>}
          >
            <ul className="divide-y divide-slate-100" data-testid="debtors">
              {debtorsOf(debts).slice(0, 8).map((debtor) => {
                const name = customerName(debtor.customerId);
                return (
                  <li key={debtor.customerId} className="flex items-center gap-2 py-2">
                    <Jump go={jump('customer_statement', { kind: 'customer_statement', tab: 'individual', customerId: debtor.customerId })}
                          tooltip={name === undefined ? 'كشف حساب الزبون' : `كشف حساب ${name}`} className="font-bold">
                      {name ?? 'زبون'}
                    </Jump>
                    <span className="text-sm text-slate-500">({debtor.count} دين)</span>
                    <span className="ms-auto font-bold text-red-600">{formatMoney(debtor.remainderSyp)}</span>
                  </li>
                );
              })}
            </ul>
            <div className="mt-2 flex justify-between border-t border-slate-200 pt-2 font-bold">
              <span>الإجمالي المستحق</span>
              <span>{formatMoney(balances.debtsTotal)}</span>
            </div>
          </Block>
        )}

        {finance && balances.openPayables.length > 0 && (
          <Block
            heading={<Jump go={toPayables} tooltip="فتح إدارة التزامات الصالون">📤 التزامات مستحقة علينا ({balances.openPayables.length})</Jump>}
            more={toPayables && <button type="button" onClick={toPayables} className={moreLink}>إدارة التزامات الصالون ←</button>}
          >
            <ul className="divide-y divide-slate-100" data-testid="open-payables">
              {balances.openPayables.slice(0, 8).map((p: Row) => (
                <li key={String(p.id)} className="flex items-center gap-2 py-2">
                  <Jump go={jump('payables', { kind: 'payables', editPayableId: String(p.id) })} tooltip="تحرير هذا الالتزام" className="font-bold">
                    {textOf(p.party_name)}
                  </Jump>
                  {textOf(p.description) !== '' && <span className="text-sm text-slate-500">{textOf(p.description)}</span>}
                  <span className="ms-auto font-bold text-amber-700">
                    {formatMoneyWithOriginal(unpaidAmountSyp(p), unpaidAmount(p), recordCurrency(p))}
                  </span>
                </li>
              ))}
            </ul>
            <div className="mt-2 flex justify-between border-t border-slate-200 pt-2 font-bold">
              <span>إجمالي الالتزامات</span>
              <span>{formatMoney(balances.payablesTotal)}</span>
            </div>
          </Block>
        )}
      </div>
    </section>
  );
}

