/*
 * The pieces the booking, quick-service and edit dialogs share: the customer
 * picker, the package select, the service chooser and the per-line barbers.
 * Each shows what it is given and reports the user's choice; the dialogs
 * keep the state.
 */
import { useState, type ReactNode } from 'react';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import { formatDuration } from '../store/time.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';
import { BarberOptions, BarberSelect } from '../staff/BarberSelect.tsx';
import type { ChosenLine } from './bookingRules.ts';
import { bookingPickerList, pickerMoreText } from '../customers/customerPicker.ts';
import { fieldClass, labelClass } from '../shell/kit/fields.tsx';

export interface CustomerPickerProps {
  readonly chosenId: string | null;
  readonly onChoose: (customerId: string | null) => void;
  /** The dialog's own way to add a customer, shown under the list. */
  readonly children?: ReactNode;
}

export function CustomerPicker({ chosenId, onChoose, children }: CustomerPickerProps) {
  const customers = useAppStore((s) => s.customers);
  const [search, setSearch] = useState('');

  if (chosenId !== null) {
    return (
      <div className="flex items-center justify-between gap-2 rounded-lg border border-blue-200 bg-blue-50 px-3 py-2 text-sm" data-testid="chosen-customer">
        <span className="font-bold">
          {nameOf(customers, chosenId) ?? ''}
          {chosenId === walkInCustomerId && <span className="ms-1 font-normal text-slate-600">(الافتراضي)</span>}
        </span>
        <button type="button" className="text-blue-700 hover:underline" onClick={() => onChoose(null)}>تغيير</button>
      </div>
    );
  }

  const matches = bookingPickerList(customers, search);
  return (
    <div className="space-y-2 rounded-lg border border-slate-200 p-2" data-testid="customer-picker">
      <button type="button" onClick={() => onChoose(walkInCustomerId)}
              className="flex w-full items-center justify-between rounded-lg bg-slate-100 px-3 py-2 text-sm hover:bg-slate-200">
        <span className="font-bold">زبون غير دائم (افتراضي)</span>
        <span className="text-xs text-slate-600">بدون تسجيل</span>
      </button>
      <input className={fieldClass} autoFocus placeholder="أو ابحث عن زبون مسجّل بالاسم أو الهاتف..." value={search}
             onChange={(event) => setSearch(event.target.value)} />
      <ul className="max-h-40 overflow-y-auto">
        {matches.shown.map((customer) => (
          <li key={String(customer.id)}>
            <button type="button" onClick={() => onChoose(String(customer.id))}
                    className="flex w-full items-center justify-between gap-2 rounded px-3 py-1.5 text-sm hover:bg-blue-50">
              <span>{textOf(customer.name)}</span>
              <span dir="ltr" className="text-xs text-slate-500">{textOf(customer.phone)}</span>
            </button>
          </li>
        ))}
      </ul>
      {matches.more > 0 && <p className="px-3 text-xs text-slate-600" data-testid="picker-more">{pickerMoreText(matches.more)}</p>}
      {children}
    </div>
  );
}

export interface PackageSelectProps {
  readonly packageId: string;
  readonly onChoose: (packageId: string) => void;
}

/** Offered only while the store has packages. */
export function PackageSelect({ packageId, onChoose }: PackageSelectProps) {
  const packages = useAppStore((s) => s.packages);
  if (packages.length === 0) return null;
  return (
    <div>
      <label htmlFor="booking-package" className={labelClass}>باقة جاهزة (اختياري)</label>
      <select id="booking-package" className={fieldClass} value={packageId} onChange={(event) => onChoose(event.target.value)}>
        <option value="">— بدون باقة (اختيار خدمات يدوي) —</option>
        {packages.map((row) => (
          <option key={String(row.id)} value={String(row.id)}>
            {textOf(row.name)} · {formatMoneyWithOriginal(numberOf(row.price), typeof row.orig_amount === 'number' ? row.orig_amount : null, textOf(row.currency))}
          </option>
        ))}
      </select>
    </div>
  );
}

export interface ServiceChooserProps {
  /** "الخدمات * " or "الخدمات المنفذة * ". */
  readonly heading: string;
  readonly chosenPackage: Row | null;
  readonly lines: readonly ChosenLine[];
  readonly onToggle: (serviceId: string) => void;
}

export function ServiceChooser({ heading, chosenPackage, lines, onToggle }: ServiceChooserProps) {
  const services = useAppStore((s) => s.services);
  return (
    <div>
      <div className={labelClass}>
        {heading}
        {chosenPackage !== null && <span className="font-normal text-emerald-700">(من باقة {textOf(chosenPackage.name)})</span>}
      </div>
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-3" data-testid="service-chooser">
        {services.map((service) => {
          const chosen = lines.some((line) => line.service_id === service.id);
          return (
            <button key={String(service.id)} type="button" aria-pressed={chosen} onClick={() => onToggle(String(service.id))}
                    className={`rounded-lg border px-2 py-1.5 text-start text-sm ${chosen ? 'border-blue-500 bg-blue-50 font-bold' : 'border-slate-300 hover:bg-slate-50'}`}>
              <div>{textOf(service.name)}</div>
              <div className="text-xs font-normal text-slate-500">
                {formatMoney(numberOf(service.price))} · {formatDuration(numberOf(service.duration_minutes))}
              </div>
            </button>
          );
        })}
      </div>
    </div>
  );
}

export interface LineBarbersProps {
  readonly lines: readonly ChosenLine[];
  readonly mainBarberId: string | null;
  readonly onChange: (lines: ChosenLine[]) => void;
}

/** Shown with at least one line while the store has more than one barber. */
export function LineBarbers({ lines, mainBarberId, onChange }: LineBarbersProps) {
  const barbers = useAppStore((s) => s.barbers);
  const services = useAppStore((s) => s.services);
  if (lines.length === 0 || barbers.length <= 1) return null;
  const mainName = mainBarberId === null ? undefined : nameOf(barbers, mainBarberId);
  const sameAsMain = mainBarberId === null ? 'أي حلاق متاح (الرئيسي)' : `نفس الحلاق الرئيسي (${mainName ?? ''})`;

  const setBarber = (index: number, barberId: string) =>
    onChange(lines.map((line, i) => (i !== index ? line : barberId === '' ? { service_id: line.service_id } : { ...line, barber_id: barberId })));

  return (
    <div className="space-y-2 rounded-lg border border-slate-200 bg-slate-50 p-3" data-testid="line-barbers">
      <div className="text-sm font-bold text-slate-700">
        توزيع الخدمات على الحلاقين <span className="font-normal text-slate-500">(اختياري)</span>
      </div>
      <p className="text-xs text-slate-500">
        يمكن إسناد كل خدمة لحلاق مختلف — مثلاً الحلاقة لحلاق واللحية لآخر. تُحتسب عمولة كل حلاق حسب نسبته الخاصة تلقائياً.
      </p>
      {lines.map((line, index) => (
        <div key={line.service_id} className="flex items-center gap-2 text-sm">
          <span className="w-1/3 truncate">{nameOf(services, line.service_id) ?? ''}</span>
          <select className={fieldClass} value={line.barber_id ?? ''} onChange={(event) => setBarber(index, event.target.value)}>
            <option value="">{sameAsMain}</option>
            <BarberOptions barbers={barbers} />
          </select>
        </div>
      ))}
    </div>
  );
}

/** One label and value line of a dialog's summary box. */
export function SummaryLine({ label, children }: { readonly label: string; readonly children?: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-2">
      <span className="text-slate-600">{label}</span>
      <span className="font-bold">{children}</span>
    </div>
  );
}

/** The expected total, after the struck-through list total when a package sells for less. */
export function ExpectedTotal({ listTotal, expectedTotal, packaged }: { readonly listTotal: number; readonly expectedTotal: number; readonly packaged: boolean }) {
  return (
    <>
      {packaged && listTotal > expectedTotal && <s className="me-2 font-normal text-slate-400">{formatMoney(listTotal)}</s>}
      {formatMoney(expectedTotal)}
    </>
  );
}

export interface BarberFieldProps {
  readonly id: string;
  readonly label: string;
  /** The choice of no barber. */
  readonly emptyLabel: string;
  readonly value: string | null;
  readonly onChange: (barberId: string | null) => void;
}

/** The visit's main barber, null for none. */
export function BarberField({ id, label, emptyLabel, value, onChange }: BarberFieldProps) {
  return (
    <div>
      <label htmlFor={id} className={labelClass}>{label}</label>
      <BarberSelect id={id} none={emptyLabel} value={value ?? ''} onChange={(barberId) => onChange(barberId === '' ? null : barberId)} />
    </div>
  );
}

/** The figures box under the services. */
export function SummaryBox({ testId, children }: { readonly testId: string; readonly children?: ReactNode }) {
  return <div className="space-y-1 rounded-lg bg-slate-50 p-3 text-sm" data-testid={testId}>{children}</div>;
}
