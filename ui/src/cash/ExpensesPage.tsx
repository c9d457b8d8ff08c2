/*
 * The salon's expenses of the day chosen in the header, a window of them at
 * a time, with the total of all of them, and the list of expense categories. Every expense keeps its own cash row
 * through the store, so nothing here touches the cash box.
 */
import { useCallback, useState, type KeyboardEvent } from 'react';
import { PageTitle } from '../shell/PageTitle.tsx';
import { formatMoney, formatMoneyWithOriginal } from '../shell/formatMoney.ts';
import { useAppStore } from '../store/index.ts';
import { nameOf, numberOf, textOf } from '../store/rowReaders.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { MoneyPage } from './cashUi.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { ExpenseFormDialog } from './ExpenseFormDialog.tsx';
import { ButtonRow, ConfirmDialog } from '../shell/kit/dialogs.tsx';
import { iconButton, primaryButton, secondaryButton } from '../shell/kit/buttons.ts';
import { LoadFailure } from '../shell/kit/useLoaded.tsx';
import { listPageSize } from '../store/cashReads.ts';
import { useKeptLoad } from './useKeptLoad.ts';

type Dialog =
  | { kind: 'form'; expense?: Row }
  | { kind: 'deleteExpense'; expense: Row }
  | { kind: 'deleteCategory'; category: Row }
  | { kind: 'categoryInUse'; category: Row; uses: number };

const followed = ['expenses'] as const;

const expenseAmount = (expense: Row): string =>
  formatMoneyWithOriginal(numberOf(expense.amount_syp), numberOf(expense.amount), textOf(expense.currency));

export function ExpensesPage() {
  const readExpensesOfDay = useAppStore((s) => s.readExpensesOfDay);
  const readExpenseCategoryUses = useAppStore((s) => s.readExpenseCategoryUses);
  const categories = useAppStore((s) => s.expenseCategories);
  const selectedDate = useAppStore((s) => s.selectedDate);
  const addExpenseCategory = useAppStore((s) => s.addExpenseCategory);
  const updateExpenseCategory = useAppStore((s) => s.updateExpenseCategory);
  const deleteExpenseCategory = useAppStore((s) => s.deleteExpenseCategory);
  const deleteExpense = useAppStore((s) => s.deleteExpense);
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const [renaming, setRenaming] = useState<{ id: string; name: string } | null>(null);
  const [newCategory, setNewCategory] = useState('');
  const [drawn, setDrawn] = useState({ date: selectedDate, limit: listPageSize });
  const limit = drawn.date === selectedDate ? drawn.limit : listPageSize;
  const close = () => setDialog(null);
  const load = useCallback(() => readExpensesOfDay(selectedDate, limit), [readExpensesOfDay, selectedDate, limit]);
  const day = useKeptLoad(followed, selectedDate, load);

  const addCategory = () => {
    const name = newCategory.trim();
    if (name === '') return;
    setNewCategory('');
    void addExpenseCategory(name);
  };

  const saveRename = () => {
    if (renaming === null) return;
    const name = renaming.name.trim();
    if (name !== '') void updateExpenseCategory(renaming.id, name);
    setRenaming(null);
  };

  const renameKeys = (event: KeyboardEvent) => {
    if (event.key === 'Enter') saveRename();
    if (event.key === 'Escape') setRenaming(null);
  };

  const askDelete = async (category: Row) => {
    const uses = await readExpenseCategoryUses(String(category.id));
    setDialog(uses > 0 ? { kind: 'categoryInUse', category, uses } : { kind: 'deleteCategory', category });
  };

  return (
    <MoneyPage page="expenses">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <PageTitle page="expenses" />
          {day.kind === 'done' && (
            <p className="-mt-3 text-sm text-gray-600" data-testid="expenses-total">
              مصروفات اليوم: <strong>{formatMoney(day.value.totalSyp)}</strong>
            </p>
          )}
        </div>
        <button type="button" className={primaryButton} onClick={() => setDialog({ kind: 'form' })}>
          + تسجيل مصروف
        </button>
      </div>

      <div className="flex flex-wrap items-center gap-2" data-testid="expense-categories">
        {categories.map((category) =>
          renaming !== null && renaming.id === category.id ? (
            <span key={String(category.id)} className="flex items-center gap-1 rounded-full border border-blue-300 bg-white px-2 py-1">
              <input
                value={renaming.name}
                onChange={(event) => setRenaming((edit) => edit && { ...edit, name: event.target.value })}
                onKeyDown={renameKeys}
                className="w-32 text-sm focus:outline-none"
                autoFocus
                data-testid="rename-category"
              />
              <button type="button" className={iconButton} title="حفظ" onClick={saveRename}>
                ✓
              </button>
              <button type="button" className={iconButton} title="إلغاء" onClick={() => setRenaming(null)}>
                ✕
              </button>
            </span>
          ) : (
            <span key={String(category.id)} className="group flex items-center gap-1 rounded-full border border-gray-200 bg-white px-3 py-1 text-sm" data-testid="category-chip">
              {textOf(category.name)}
              <span className="flex gap-0.5 opacity-0 focus-within:opacity-100 group-hover:opacity-100">
                <button type="button" className={iconButton} title="إعادة تسمية" onClick={() => setRenaming({ id: String(category.id), name: textOf(category.name) })}>
                  ✏️
                </button>
                <button type="button" className={iconButton} title="حذف" onClick={() => void askDelete(category)}>
                  🗑️
                </button>
              </span>
            </span>
          ),
        )}
        <span className="flex items-center gap-1">
          <input
            value={newCategory}
            onChange={(event) => setNewCategory(event.target.value)}
            onKeyDown={(event) => event.key === 'Enter' && addCategory()}
            placeholder="تصنيف جديد"
            className="w-32 rounded-full border border-gray-300 px-3 py-1 text-sm focus:outline-none"
            data-testid="new-category"
          />
          <button type="button" className="rounded-full bg-blue-600 px-2.5 py-0.5 text-white" onClick={addCategory}>
            +
          </button>
        </span>
      </div>

      {day.kind === 'failed' && <LoadFailure error={day.error} />}
      {day.kind === 'done' && day.value.rows.length === 0 && (
        <div className="rounded-xl border border-dashed border-gray-300 bg-white p-10 text-center text-gray-500">
          <p className="text-4xl">💸</p>
          <p className="mt-2 font-bold">لا مصروفات لهذا اليوم</p>
        </div>
      )}
      {day.kind === 'done' && day.value.rows.length > 0 && (
        <ul className="divide-y divide-gray-100 rounded-xl border border-gray-200 bg-white" data-testid="expense-rows">
          {day.value.rows.map((expense) => {
            const beneficiary = textOf(expense.beneficiary);
            return (
              <li key={String(expense.id)} className="flex items-center gap-3 px-4 py-3" data-testid="expense-row">
                <div className="min-w-0 flex-1">
                  <p className="font-bold text-gray-800">
                    {nameOf(categories, expense.category_id) ?? 'مصروف'}
                    {beneficiary !== '' && ` — ${beneficiary}`}
                  </p>
                  {textOf(expense.notes) !== '' && <p className="text-sm text-gray-600">{textOf(expense.notes)}</p>}
                </div>
                <span className="shrink-0 font-bold text-red-700" data-testid="expense-amount">
                  {expenseAmount(expense)}
                </span>
                <button type="button" className={iconButton} title="تعديل" onClick={() => setDialog({ kind: 'form', expense })}>
                  ✏️
                </button>
                <button type="button" className={iconButton} title="حذف" onClick={() => setDialog({ kind: 'deleteExpense', expense })}>
                  🗑️
                </button>
              </li>
            );
          })}
        </ul>
      )}
      {day.kind === 'done' && day.value.more && (
        <div className="text-center">
          <button type="button" className={secondaryButton} data-testid="show-more" onClick={() => setDrawn({ date: selectedDate, limit: limit + listPageSize })}>
            عرض المزيد
          </button>
        </div>
      )}

      {dialog?.kind === 'form' && <ExpenseFormDialog expense={dialog.expense} onClose={close} />}
      {dialog?.kind === 'deleteExpense' && (
        <ConfirmDialog title="حذف المصروف" confirmLabel="نعم، احذف" onConfirm={() => deleteExpense(String(dialog.expense.id))} onClose={close}>
          <p>هل أنت متأكد من حذف هذا المصروف ({expenseAmount(dialog.expense)})؟ لا يمكن التراجع عن هذا الإجراء.</p>
        </ConfirmDialog>
      )}
      {dialog?.kind === 'deleteCategory' && (
        <ConfirmDialog title="حذف التصنيف" confirmLabel="نعم، احذف" onConfirm={() => deleteExpenseCategory(String(dialog.category.id))} onClose={close}>
          <p>هل أنت متأكد من حذف التصنيف «{textOf(dialog.category.name)}»؟ لا يمكن التراجع عن هذا الإجراء.</p>
        </ConfirmDialog>
      )}
      {dialog?.kind === 'categoryInUse' && (
        <Modal title="لا يمكن حذف التصنيف" onClose={close}>
          <p className="text-sm leading-relaxed text-gray-700">
            التصنيف «{textOf(dialog.category.name)}» مرتبط بـ {dialog.uses} مصروف، لذلك لا يمكن حذفه حفاظاً على سلامة السجلات. يمكنك إعادة تسميته فقط إن أردت.
          </p>
          <ButtonRow>
            <button type="button" className={secondaryButton} onClick={close}>
              إغلاق
            </button>
            <button
              type="button"
              className={primaryButton}
              onClick={() => {
                setRenaming({ id: String(dialog.category.id), name: textOf(dialog.category.name) });
                close();
              }}
            >
              إعادة تسمية
            </button>
          </ButtonRow>
        </Modal>
      )}
    </MoneyPage>
  );
}
