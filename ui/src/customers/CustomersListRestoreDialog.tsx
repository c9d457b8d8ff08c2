/*
 * Brings back a customer-list file: its customers and their photos, without
 * the names already present (the import's duplicate rule). Counters start
 * from zero, since the appointments behind them were not carried over.
 */
import { useRef, useState } from 'react';
import { Hint } from '../shell/Hint.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { useAppStore } from '../store/index.ts';
import {
  matchCustomersListRows,
  parseCustomersListFile,
  type CustomersListFile,
  type CustomersListMatch,
} from './customerListFile.ts';
import { Chip, DoneView, DuplicatesSkipped, PreviewButtons } from './dialogParts.tsx';
import { useDialogTask } from './useDialogTask.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { ErrorLine } from '../shell/kit/fields.tsx';

type Step = 'source' | 'preview' | 'done';

export function CustomersListRestoreDialog({ onClose }: { readonly onClose: () => void }) {
  const [step, setStep] = useState<Step>('source');
  const { busy, message, setMessage, run } = useDialogTask();
  const [fileName, setFileName] = useState('');
  const [payload, setPayload] = useState<CustomersListFile | null>(null);
  const [match, setMatch] = useState<CustomersListMatch | null>(null);
  const [restored, setRestored] = useState({ imported: 0, photos: 0 });
  const fileInput = useRef<HTMLInputElement>(null);

  const takeText = (text: string, name: string) => {
    const parsed = parseCustomersListFile(text);
    if (!parsed.ok) {
      setMessage(parsed.reason);
      return;
    }
    setPayload(parsed.payload);
    setMatch(matchCustomersListRows(parsed.payload, useAppStore.getState().customers));
    setFileName(name);
    setStep('preview');
  };

  const readFailure = (error: unknown) => failureText('تعذّر قراءة الملف: ', error);

  const chooseFile = () => {
    setMessage('');
    const { isDesktopShell, openCustomersListFile } = useAppStore.getState();
    if (!isDesktopShell) {
      fileInput.current?.click();
      return;
    }
    void run(async () => {
      const chosen = await openCustomersListFile();
      if (chosen !== null) takeText(chosen.text, chosen.name);
    }, readFailure);
  };

  const readChosen = async (file: File | undefined) => {
    if (!file) return;
    await run(async () => takeText(await file.text(), file.name), readFailure);
    if (fileInput.current) fileInput.current.value = '';
  };

  const restore = () => {
    if (!match) return;
    const entries = match.rows.flatMap((row) => (row.status === 'new' ? [row.customer] : []));
    void run(async () => {
      setRestored(await useAppStore.getState().restoreCustomersList(entries));
      setStep('done');
    }, (error) => failureText('فشلت الاستعادة: ', error));
  };

  return (
    <Modal title="📥 استعادة قائمة زبائن" onClose={onClose} wide>
      <div data-testid="customers-restore">
        <ErrorLine text={message} className="mb-3 whitespace-pre-line" />

        {step === 'source' && (
          <div className="space-y-4">
            <p className="text-sm leading-relaxed text-slate-600">
              اختر ملف «قائمة زبائن» سبق تصديره من التطبيق (بامتداد json). تُعاد قائمة زبائنك كاملةً مع صورهم إلى القاعدة الحالية، وتُنطبّق قواعد عدم التكرار نفسها المعتمدة في الاستيراد — فلا يُضاف اسم موجود مسبقاً.
            </p>
            <input
              ref={fileInput}
              type="file"
              accept=".json,application/json"
              hidden
              onChange={(event) => void readChosen(event.target.files?.[0])}
            />
            <button
              type="button"
              disabled={busy}
              onClick={chooseFile}
              className="w-full rounded-xl border-2 border-blue-200 bg-blue-50 p-4 text-right hover:bg-blue-100 disabled:opacity-60"
            >
              <div className="font-bold text-slate-800">📂 اختيار ملف قائمة الزبائن</div>
              <div className="mt-1 text-xs text-slate-600">الملف المصدَّر من «تصدير قائمة الزبائن» — تُعالج بياناته على جهازك فقط.</div>
            </button>
            <Hint>
              هذا الملف ليس نسخةً احتياطية كاملة: هو قائمة زبائن وصورهم فقط. لاستعادة نسخة احتياطية كاملة (بالمواعيد والديون) استخدم صفحة الإعدادات.
            </Hint>
          </div>
        )}

        {step === 'preview' && match && payload && (
          <div className="space-y-3">
            <div className="flex flex-wrap gap-2" data-testid="restore-chips">
              <Chip>الملف: {fileName}</Chip>
              {payload.salon_name !== undefined && <Chip>من صالون: {payload.salon_name}</Chip>}
              <Chip tone="green">{match.newCount} جديد سيُضاف</Chip>
              <Chip tone="amber">{match.dupCount} مكرر سيُتجاوز</Chip>
              {match.photoCount > 0 && <Chip tone="blue">{match.photoCount} صورة</Chip>}
            </div>
            <ul data-testid="restore-rows" className="max-h-80 overflow-y-auto rounded-lg border border-slate-200">
              {match.rows.map((row, index) => {
                const isNew = row.status === 'new';
                return (
                  <li
                    key={index}
                    data-status={row.status}
                    className={`flex items-center gap-2 border-b border-slate-100 px-3 py-1.5 text-sm ${isNew ? '' : 'text-slate-400'}`}
                  >
                    <span className="flex-1 truncate">
                      {row.customer.is_vip && '⭐ '}
                      {row.customer.name}
                    </span>
                    {row.customer.phone !== undefined && <span dir="ltr">{row.customer.phone}</span>}
                    {row.customer.photos.length > 0 && <span>🖼️ {row.customer.photos.length}</span>}
                    <span className="shrink-0 text-xs">{isNew ? 'جديد ✓' : 'مكرر — سيُتجاوز'}</span>
                  </li>
                );
              })}
            </ul>
            <PreviewButtons
              confirmLabel={`استعادة ${match.newCount} زبوناً الآن`}
              busyLabel="جارٍ الاستعادة..."
              busy={busy}
              canConfirm={match.newCount > 0}
              onConfirm={restore}
              onBack={() => {
                setMessage('');
                setStep('source');
              }}
              onClose={onClose}
            />
          </div>
        )}

        {step === 'done' && match && (
          <DoneView
            onClose={onClose}
            hint="عدد الزيارات والمبالغ المدفوعة تبدأ من الصفر للزبائن المستعادين — فهي إحصاءات تداولية مرتبطة بمواعيد القاعدة القديمة التي لم تُنقل."
          >
            <p className="text-lg font-bold text-slate-800">
              تمت استعادة {restored.imported} زبوناً{restored.photos > 0 && ` و${restored.photos} صورة`} إلى قائمة الزبائن بنجاح
            </p>
            <DuplicatesSkipped count={match.dupCount} />
          </DoneView>
        )}
      </div>
    </Modal>
  );
}
