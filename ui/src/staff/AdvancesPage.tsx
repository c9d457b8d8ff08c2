/* Advances to barbers, newest first, with their installments, collection and deletion. */
import { useMemo, useState } from 'react';
import type { Row } from '../storage/storageAdapter.ts';
import { useAppStore } from '../store/index.ts';
import { groupBy, nameOf, numberOf, storedTrue, textOf } from '../store/rowReaders.ts';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { PageTitle } from '../shell/PageTitle.tsx';
import { AdvanceForm } from './AdvanceForm.tsx';
import { EmptyState } from './staffUi.tsx';
import { ConfirmActionDialog } from '../shell/kit/ConfirmActionDialog.tsx';
import { primaryButton, smallButton } from '../shell/kit/buttons.ts';
import { useRowWindow } from '../shell/kit/useRowWindow.tsx';
import { cardShadow } from '../shell/kit/cards.ts';

const advanceAmount = (advance: Row): string =>
  formatMoneyWithOriginal(numberOf(advance.amount_syp), numberOf(advance.amount), textOf(advance.currency));

function settleText(advance: Row, barberName: string): string {
  const tail =
    advance.deduction_type === 'full'
      ? ' هذا هو الطريق الوحيد لتحصيل سلفة «الخصم الكامل».'
      : ' سيتم تعليم بقية الأقساط كمسددة اليوم.';
  return `سيتم تحصيل المتبقي من سلفة ${barberName} وقدره ${formatMoney(numberOf(advance.remaining))} دفعة واحدة، وتُعتبر السلفة مسددة بالكامل.${tail}`;
}

type Dialog = { kind: 'form'; advance?: Row } | { kind: 'settle' | 'delete'; advance: Row };

export function AdvancesPage() {
  const advances = useAppStore((s) => s.advances);
  const installments = useAppStore((s) => s.advanceInstallments);
  const barbers = useAppStore((s) => s.barbers);
  const payInstallment = useAppStore((s) => s.payInstallment);
  const settleAdvance = useAppStore((s) => s.settleAdvance);
  const deleteAdvance = useAppStore((s) => s.deleteAdvance);
  const [dialog, setDialog] = useState<Dialog | null>(null);

  const totalRemaining = advances.reduce((sum, row) => sum + Math.max(0, numberOf(row.remaining)), 0);
  const newestFirst = useMemo(() => [...advances].sort((a, b) => textOf(b.date).localeCompare(textOf(a.date))), [advances]);
  const installmentsOf = useMemo(() => groupBy(installments, 'advance_id'), [installments]);
  const { shown, more } = useRowWindow(newestFirst);

  return (
    <section className="p-6" data-page="advances">
      <PageTitle page="advances">
        <span className="text-sm text-slate-600" data-testid="advances-total">إجمالي المتبقي: {formatMoney(totalRemaining)}</span>
        <button type="button" className={`${primaryButton} ms-auto`} onClick={() => setDialog({ kind: 'form' })}>+ تسجيل سلفة</button>
      </PageTitle>
      {advances.length === 0 ? (
        <EmptyState icon="💵" text="لا توجد سلف مسجلة" />
      ) : (
        <div className="space-y-3">
          {shown.map((advance) => {
            const remaining = numberOf(advance.remaining);
            const settled = remaining <= 0;
            const own = installmentsOf.get(advance.id) ?? [];
            return (
              <div key={String(advance.id)} data-advance={String(advance.id)}
                   className={`list-row rounded-xl border bg-white p-4 ${cardShadow} ${settled ? 'border-green-400 opacity-60' : 'border-slate-200'}`}>
                <div className="flex flex-wrap items-start justify-between gap-2">
                  <div>
                    <h3 className="font-bold text-slate-800">{nameOf(barbers, advance.barber_id) ?? 'حلاق'}</h3>
                    <p className="text-sm text-slate-600">{textOf(advance.date)} · {textOf(advance.reason) || 'بدون سبب'}</p>
                  </div>
                  <div className="text-left">
                    <div className="font-bold">{advanceAmount(advance)}</div>
                    <div className={`text-sm ${settled ? 'text-green-700' : 'text-orange-600'}`}>
                      {settled ? 'مسددة ✓' : `متبقي: ${formatMoney(remaining)}`}
                    </div>
                  </div>
                  <div className="flex gap-1">
                    <button type="button" title="تعديل" aria-label="تعديل" onClick={() => setDialog({ kind: 'form', advance })}>✏️</button>
                    <button type="button" title="حذف" aria-label="حذف" onClick={() => setDialog({ kind: 'delete', advance })}>🗑️</button>
                  </div>
                </div>
                {!settled && (
                  <div className="mt-2 flex flex-wrap items-center gap-3 text-sm text-slate-600">
                    <span>
                      {advance.deduction_type === 'installments'
                        ? 'يمكن تحصيل المتبقي كاملاً دفعة واحدة'
                        : 'تُسترد دفعة واحدة من أول مستحقات قادمة'}
                    </span>
                    <button type="button" className={smallButton} onClick={() => setDialog({ kind: 'settle', advance })}>
                      تحصيل كامل ({formatMoney(remaining)})
                    </button>
                  </div>
                )}
                {own.length > 0 && (
                  <ul className="mt-2 space-y-1 text-sm">
                    {own.map((row) => (
                      <li key={String(row.id)} className="flex items-center gap-2" data-installment={String(row.id)}>
                        <span>{storedTrue(row.paid) ? '✓' : '○'} قسط {formatMoney(numberOf(row.amount))} — {textOf(row.due_date)}</span>
                        {!storedTrue(row.paid) && (
                          <button type="button" className={smallButton}
                                  onClick={() => void payInstallment(String(row.id)).catch(() => undefined)}>
                            تحصيل
                          </button>
                        )}
                      </li>
                    ))}
                  </ul>
                )}
              </div>
            );
          })}
          {more}
        </div>
      )}
      {dialog?.kind === 'form' && <AdvanceForm advance={dialog.advance} onClose={() => setDialog(null)} />}
      {dialog?.kind === 'settle' && (
        <ConfirmActionDialog title="تحصيل كامل السلفة" confirmLabel="تأكيد التحصيل" onClose={() => setDialog(null)}
                       onConfirm={() => settleAdvance(String(dialog.advance.id))}>
          <p>{settleText(dialog.advance, nameOf(barbers, dialog.advance.barber_id) ?? 'الحلاق')}</p>
        </ConfirmActionDialog>
      )}
      {dialog?.kind === 'delete' && (
        <ConfirmActionDialog title="حذف السلفة" confirmLabel="نعم، احذف" danger onClose={() => setDialog(null)}
                       onConfirm={() => deleteAdvance(String(dialog.advance.id))}>
          <p>{`هل أنت متأكد من حذف سلفة ${advanceAmount(dialog.advance)}؟ سيتم حذف الأقساط المرتبطة بها أيضاً، ولا يمكن التراجع عن هذا الإجراء.`}</p>
        </ConfirmActionDialog>
      )}
    </section>
  );
}
