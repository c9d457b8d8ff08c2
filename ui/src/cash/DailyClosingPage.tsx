/*
 * The daily closing of the day chosen in the header: the day's movements and
 * the drawer cash the ledger expects, the cash counted, and the closing that
 * stores both and posts any over or short amount. Around it: a quick rate
 * update, the day's operating summary, the visits still open, and the closed
 * day's figures with a warning once later changes have overtaken them.
 */
import { memo, useCallback, useState } from 'react';
import { Hint } from '../shell/Hint.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { PageTitle } from '../shell/PageTitle.tsx';
import { formatMoney } from '../shell/formatMoney.ts';
import { useAppStore } from '../store/index.ts';
import { addDays, formatLongDate } from '../store/dates.ts';
import { numberOf, textOf } from '../store/rowReaders.ts';
import { cashTypeIcons, cashTypeLabels, type CashType } from '../store/vocabulary.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { NumberInput } from '../shell/kit/NumberInput.tsx';
import { amountRange, readNumberIn } from '../shell/typedNumbers.ts';
import { FigureCard, MoneyPage, signedRowAmount } from './cashUi.tsx';
import { dayFigures, isClosingStale } from './closing.ts';
import { optionalText } from './formText.ts';
import { RatesEditor } from './RatesEditor.tsx';
import { ButtonRow } from '../shell/kit/dialogs.tsx';
import { ErrorLine, Field, fieldClass } from '../shell/kit/fields.tsx';
import { failureText } from '../shell/kit/errorText.ts';
import { primaryButton, secondaryButton } from '../shell/kit/buttons.ts';
import { useBusyAction } from '../shell/kit/useBusyAction.ts';
import { LoadFailure, useFollowedLoad } from '../shell/kit/useLoaded.tsx';
import { useKeptLoad } from './useKeptLoad.ts';

const followed = ['cash_transactions'] as const;
const followedLog = ['activity_log'];

const sectionClass = 'rounded-xl border border-gray-200 bg-white p-4';

const unreadCountedText = 'أدخل النقد الفعلي في الصندوق مبلغاً صحيحاً';

export function DailyClosingPage() {
  const date = useAppStore((s) => s.selectedDate);
  const appointments = useAppStore((s) => s.appointments);
  const dayServiceLines = useAppStore((s) => s.dayServiceLines);
  const dailyClosings = useAppStore((s) => s.dailyClosings);
  const readCashDay = useAppStore((s) => s.readCashDay);
  const readCashRecordedAfter = useAppStore((s) => s.readCashRecordedAfter);
  const readVisitCorrectionsSince = useAppStore((s) => s.readVisitCorrectionsSince);
  const closeDay = useAppStore((s) => s.closeDay);
  const [counted, setCounted] = useState('0');
  const [notes, setNotes] = useState('');
  const [reopenOpen, setReopenOpen] = useState(false);
  const [error, setError] = useState('');
  const [closing, runClosing] = useBusyAction();

  const closed = dailyClosings.find((row) => row.date === date);
  const closedAt = closed === undefined ? undefined : textOf(closed.created_at);
  const load = useCallback(
    async () => ({
      day: await readCashDay(date),
      recordedAfter: closedAt === undefined ? [] : await readCashRecordedAfter(date, closedAt),
    }),
    [readCashDay, readCashRecordedAfter, date, closedAt],
  );
  const cash = useKeptLoad(followed, date, load);
  const dayIds = new Set<unknown>(appointments.filter((a) => a.date === date).map((a) => a.id));
  // The ids as one text, so that the read is made again only when the day's visits change.
  const dayIdsText = JSON.stringify([...dayIds].map(String));
  const loadCorrections = useCallback(
    async () => (closedAt === undefined ? [] : readVisitCorrectionsSince(closedAt, JSON.parse(dayIdsText) as string[])),
    [readVisitCorrectionsSince, closedAt, dayIdsText],
  );
  const corrections = useFollowedLoad(followedLog, loadCorrections);
  // Text that is no amount is refused, never closed as 0 counted.
  const countedCash = readNumberIn(counted, amountRange, 0);

  /** Runs a store action of the page; a failure shows its text instead of passing silently. */
  const attempt = async (action: () => Promise<unknown>) => {
    setError('');
    try {
      await action();
    } catch (e) {
      setError(failureText('تعذّر تنفيذ العملية: ', e));
    }
  };

  const confirmClosing = () =>
    runClosing(() =>
      attempt(async () => {
        if (countedCash === null) return setError(unreadCountedText);
        await closeDay({ date, cash_actual: countedCash, ...optionalText('notes', notes) });
        setNotes('');
      }),
    );

  if (cash.kind !== 'done') {
    return (
      <MoneyPage page="closing">
        <PageTitle page="closing" />
        {cash.kind === 'failed' && <LoadFailure error={cash.error} />}
      </MoneyPage>
    );
  }
  const figures = dayFigures(appointments, dayServiceLines, cash.value.day, date);
  const stale =
    closed !== undefined &&
    isClosingStale(closed, cash.value.recordedAfter, corrections.kind === 'done' ? corrections.value : [], dayIds);
  const difference = (countedCash ?? 0) - figures.expectedCash;

  return (
    <MoneyPage page="closing">
      <div>
        <PageTitle page="closing" />
        <p className="-mt-3 mb-2 font-bold text-gray-700" data-testid="closing-date">
          {formatLongDate(date)}
        </p>
        <Hint>
          الإغلاق يطابق درج الكاش بدفتر «صندوق الحركات المالية»: النقد المتوقع هو الرصيد التراكمي للصندوق حتى هذا اليوم (كل وارد − كل صادر). عدّ النقد في الدرج
          وأدخله، وأي فرق يُسجَّل تلقائياً. سجّل مسحوباتك وإيداعاتك كحركات صندوق حتى تبقى المطابقة دقيقة.
        </Hint>
      </div>
      <ErrorLine text={error} />

      <RatesSection />

      <section className={sectionClass}>
        <h2 className="mb-3 font-bold">حركات الصندوق اليوم</h2>
        <div className="mb-3 grid grid-cols-3 gap-3">
          <FigureCard label="وارد اليوم" value={formatMoney(figures.cashIn)} tone="green" testId="day-in" />
          <FigureCard label="صادر اليوم" value={formatMoney(figures.cashOut)} tone="red" testId="day-out" />
          <FigureCard label="صافي اليوم" value={formatMoney(figures.net)} tone={figures.net < 0 ? 'red' : 'blue'} testId="day-net" />
        </div>
        {figures.dayRows.length === 0 ? (
          <p className="text-sm text-gray-500">
            لا حركات صندوق لهذا اليوم بعد — تُرحَّل الحركات تلقائياً عند إكمال المواعيد وتسجيل المصروفات والسلف والتحصيل، أو تُضاف يدوياً من «صندوق الحركات المالية».
          </p>
        ) : (
          <ul className="divide-y divide-gray-100 text-sm" data-testid="day-rows">
            {figures.dayRows.map((row) => (
              <DayRow key={String(row.id)} row={row} />
            ))}
          </ul>
        )}
      </section>

      <section className={sectionClass} data-testid="day-summary">
        <h2 className="mb-2 font-bold">ملخص اليوم التشغيلي</h2>
        <dl className="grid grid-cols-2 gap-2 text-sm md:grid-cols-4">
          <SummaryItem label="مواعيد:" value={String(figures.appointmentsCount)} />
          <SummaryItem label="مكتملة:" value={String(figures.completedCount)} />
          <SummaryItem label="إجمالي الإيراد المحصّل:" value={formatMoney(figures.revenue)} />
          <SummaryItem label="عمولات الحلاقين:" value={formatMoney(figures.commissions)} />
        </dl>
      </section>

      {closed === undefined && figures.open.length > 0 && <OpenVisits open={figures.open} beingServed={figures.beingServed} date={date} attempt={attempt} />}

      {closed === undefined ? (
        <section className={sectionClass} data-testid="closing-form">
          <h2 className="mb-3 font-bold">تنفيذ الإغلاق — مطابقة الدرج</h2>
          <p className="mb-3 text-sm">
            الرصيد المتوقع في الدرج (تراكمي حتى اليوم): <strong data-testid="expected-cash">{formatMoney(figures.expectedCash)}</strong>
          </p>
          <div className="grid gap-3 md:grid-cols-2">
            <Field plain label="النقد الفعلي في الصندوق">
              <NumberInput range={amountRange} value={counted} onChange={setCounted} data-testid="counted-cash" />
            </Field>
            <Field plain label="ملاحظات">
              <input value={notes} onChange={(event) => setNotes(event.target.value)} placeholder="اختياري" className={fieldClass} data-testid="closing-notes" />
            </Field>
          </div>
          <Hint>عدّ النقد الورقي والمعدني الموجود فعلاً في الدرج الآن، وسيُقارَن تلقائياً بالرصيد المتوقع التراكمي للصندوق.</Hint>
          {countedCash !== null && countedCash > 0 && (
            <p className="mt-2 text-sm" data-testid="form-difference">
              الفرق: {formatMoney(difference)}
              {difference === 0 ? <span className="text-green-700"> — مطابق ✓</span> : <span className="text-orange-600"> (يُسجَّل كزيادة/عجز جرد في الصندوق)</span>}
            </p>
          )}
          <button type="button" className={`${primaryButton} mt-3`} disabled={closing} onClick={() => void confirmClosing()}>
            تأكيد إغلاق اليوم
          </button>
        </section>
      ) : (
        <ClosedDay closing={closed} stale={stale} onReopen={() => setReopenOpen(true)} />
      )}

      {reopenOpen && <ReopenDayDialog date={date} attempt={attempt} onClose={() => setReopenOpen(false)} />}
    </MoneyPage>
  );
}

type Attempt = (action: () => Promise<unknown>) => Promise<void>;

function SummaryItem({ label, value }: { readonly label: string; readonly value: string }) {
  return (
    <div className="rounded-lg bg-gray-50 px-3 py-2">
      <dt className="text-gray-500">{label}</dt>
      <dd className="font-bold">{value}</dd>
    </div>
  );
}

// Memoised: the day's visits are read after its cash rows, and drawing the page again for them leaves the rows as they are.
const DayRow = memo(function DayRow({ row }: { readonly row: Row }) {
  const party = textOf(row.party_name);
  // Laid out with the page, not kept unlaid while out of sight: that cost the day's first drawing one more frame.
  return (
    <li className="flex items-center gap-2 py-2" data-testid="day-row">
      <span>{cashTypeIcons[row.type as CashType] ?? '💰'}</span>
      <div className="min-w-0 flex-1">
        <p className="font-medium">
          {cashTypeLabels[row.type as CashType] ?? textOf(row.type)}
          {party !== '' && ` — ${party}`}
        </p>
        {textOf(row.notes) !== '' && <p className="text-xs text-gray-500">{textOf(row.notes)}</p>}
      </div>
      <span className={`shrink-0 font-bold ${row.direction === 'in' ? 'text-green-700' : 'text-red-700'}`}>{signedRowAmount(row)}</span>
    </li>
  );
});

function RatesSection() {
  return (
    <section className={sectionClass}>
      <h2 className="mb-3 font-bold">أسعار الصرف</h2>
      <RatesEditor />
      <div className="mt-2">
        <Hint>السعر الجديد يسري على العمليات القادمة فقط — العمليات السابقة تبقى محسوبة بالسعر الذي ثُبّت وقت تسجيلها.</Hint>
      </div>
    </section>
  );
}

function OpenVisits(props: { readonly open: Row[]; readonly beingServed: Row[]; readonly date: string; readonly attempt: Attempt }) {
  const bulkCompleteAppointments = useAppStore((s) => s.bulkCompleteAppointments);
  const postponeAppointments = useAppStore((s) => s.postponeAppointments);
  const [busy, run] = useBusyAction();
  const idsOf = (rows: Row[]) => rows.map((row) => String(row.id));
  const n = props.open.length;
  const m = props.beingServed.length;
  return (
    <section className="rounded-xl border border-amber-300 bg-amber-50 p-4" data-testid="open-visits">
      <h2 className="mb-2 font-bold text-amber-900">⚠️ مواعيد مفتوحة ({n})</h2>
      <p className="mb-3 text-sm text-amber-900">
        يوجد {n} موعد لم يُغلق بعد لهذا اليوم ({m} منها قيد التنفيذ/حضر). قبل إغلاق اليوم يُفضّل معالجة هذه المواعيد حتى تدخل قيمها إلى الصندوق أو تُرحَّل لليوم التالي.
      </p>
      <div className="flex flex-wrap gap-2">
        {m > 0 && (
          <button
            type="button"
            className={primaryButton}
            disabled={busy}
            onClick={() => void run(() => props.attempt(() => bulkCompleteAppointments(idsOf(props.beingServed))))}
          >
            ⚡ إغلاق المنفَّذة وقبضها نقداً ({m})
          </button>
        )}
        <button
          type="button"
          className={secondaryButton}
          disabled={busy}
          onClick={() => void run(() => props.attempt(() => postponeAppointments(idsOf(props.open), addDays(props.date, 1))))}
        >
          ⏭️ ترحيل الكل إلى الغد
        </button>
      </div>
      <p className="mt-2 text-xs text-amber-800">الإغلاق الفردي (خصم/آجل) متاح من نافذة المواعيد عبر "إنهاء وقبض" لكل موعد.</p>
    </section>
  );
}

function ClosedDay({ closing, stale, onReopen }: { readonly closing: Row; readonly stale: boolean; readonly onReopen: () => void }) {
  const difference = numberOf(closing.difference);
  const notes = textOf(closing.notes);
  return (
    <section className="rounded-xl border border-green-300 bg-green-50 p-4 text-sm" data-testid="closed-day">
      <h2 className="mb-2 font-bold text-green-800">✓ تم إغلاق هذا اليوم</h2>
      <p>الرصيد المتوقع في الدرج: {formatMoney(numberOf(closing.cash_expected))}</p>
      <p>النقد الفعلي المعدود: {formatMoney(numberOf(closing.cash_actual))}</p>
      <p data-testid="closed-difference">
        الفرق: {formatMoney(difference)} {difference === 0 && '(مطابق ✓)'}
      </p>
      {notes !== '' && <p>ملاحظات: {notes}</p>}
      {stale && (
        <div className="mt-3 rounded-lg border border-orange-300 bg-orange-50 p-3 text-orange-900" data-testid="stale-warning">
          <p className="font-bold">⚠️ توجد حركات بعد الإغلاق (قبض، تحصيل، سحب، أو تصحيحات)</p>
          <p className="mt-1">
            الأرقام المغلقة أعلاه لم تعد تعكس الصندوق الحالي (حركات اليوم والرصيد المتوقع في الأعلى يوضّحان القيم المحدّثة) — السبب حركة صندوق جديدة أو تصحيح/تراجع عن
            موعد مكتمل سُجّل بعد الإغلاق. لتصحيح القيود محاسبياً: أعد فتح اليوم ثم نفّذ الإغلاق مجدداً بالنقد الفعلي الصحيح.
          </p>
        </div>
      )}
      <button type="button" className={`${secondaryButton} mt-3 bg-white`} onClick={onReopen}>
        🔓 إعادة فتح اليوم
      </button>
    </section>
  );
}

export function ReopenDayDialog({ date, attempt, onClose }: { readonly date: string; readonly attempt: Attempt; readonly onClose: () => void }) {
  const reopenDay = useAppStore((s) => s.reopenDay);
  const [busy, run] = useBusyAction();
  const reopen = () =>
    run(async () => {
      await attempt(() => reopenDay(date));
      onClose();
    });
  return (
    <Modal title="إعادة فتح اليوم" onClose={() => !busy && onClose()}>
      <p className="text-sm leading-relaxed text-gray-700">
        سيتم إلغاء سجل إغلاق هذا اليوم (يُوثَّق ذلك في سجل العمليات)، لتتمكن من إدخال أو تعديل الحركات ثم <strong>إعادة الإغلاق</strong> بالأرقام
        الصحيحة.
      </p>
      <p className="mt-2 rounded-lg bg-gray-50 p-2 text-xs text-gray-600">لن تُحذف أي مواعيد أو مدفوعات أو حركات صندوق — يُحذف سجل الإغلاق وقيد تسوية الجرد المرتبط به فقط.</p>
      <ButtonRow>
        <button type="button" className={secondaryButton} disabled={busy} onClick={onClose}>
          إلغاء
        </button>
        <button type="button" className={primaryButton} disabled={busy} onClick={() => void reopen()}>
          {busy ? 'جارٍ الفتح...' : 'نعم، أعد فتح اليوم'}
        </button>
      </ButtonRow>
    </Modal>
  );
}
