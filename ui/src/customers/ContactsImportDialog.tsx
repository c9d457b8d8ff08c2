/*
 * Many customers at once from a phone's contacts file, a table or a pasted
 * list. Everything is parsed in the page; contacts that match a stored
 * customer (or an earlier contact of the same source) are shown and skipped.
 */
import { useRef, useState } from 'react';
import { Hint } from '../shell/Hint.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { useAppStore } from '../store/index.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';
import { dedupeContacts, parseContacts, type ContactDedupResult, type ContactSourceKind } from './contactParsing.ts';
import { fileBaseName } from './customerListFile.ts';
import { selectAllState, toggleAll, toggleOne } from './customerList.ts';
import { Chip, DoneView, DuplicatesSkipped, PreviewButtons, SelectAllBox } from './dialogParts.tsx';
import { useDialogTask } from './useDialogTask.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { ErrorLine } from '../shell/kit/fields.tsx';
import { primaryButton } from '../shell/kit/buttons.ts';

type Step = 'source' | 'preview' | 'done';
type FileKind = Exclude<ContactSourceKind, 'paste'>;

const nothingFoundText =
  'لم نجد جهات اتصال صالحة في الملف — تحقق أنه ملف جهات اتصال (vcf) أو جدول فيه عمودا الاسم والرقم.';
const pastePlaceholder = 'أحمد العلي 0944123456\nسامر الخطيب +963 955 123 456\nمحمود';

const howTos: readonly [string, string][] = [
  ['أندرويد:', 'افتح تطبيق جهات الاتصال ← الإعدادات ← تصدير، فيُحفظ ملف ‎.vcf‎ تنقله إلى الحاسوب.'],
  ['آيفون:', 'من الحاسوب افتح صفحة جهات الاتصال في سحابة الشركة المصنّعة، حدّد الكل ثم «تصدير vCard».'],
  ['حساب غوغل:', 'افتح صفحة جهات الاتصال في حسابك ← تصدير ← vCard.'],
  ['إكسل:', 'عمود للاسم وعمود للرقم، ثم «حفظ باسم» بصيغة «CSV UTF-8».'],
];

const rowKey = (index: number) => String(index);

export function ContactsImportDialog({ onClose }: { readonly onClose: () => void }) {
  const [step, setStep] = useState<Step>('source');
  const { busy, message, setMessage, run } = useDialogTask();
  const [pasteOpen, setPasteOpen] = useState(false);
  const [pasteText, setPasteText] = useState('');
  const [fileName, setFileName] = useState<string | null>(null);
  const [result, setResult] = useState<ContactDedupResult | null>(null);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [added, setAdded] = useState(0);
  const kind = useRef<FileKind>('vcard');
  const fileInput = useRef<HTMLInputElement>(null);

  const takeParsed = (source: ContactSourceKind, text: string, name: string | null) => {
    const contacts = parseContacts(source, text);
    if (contacts.length === 0) {
      setMessage(nothingFoundText);
      return;
    }
    const existing = useAppStore.getState().customers.filter((customer) => customer.id !== walkInCustomerId);
    const dedup = dedupeContacts(contacts, existing);
    setResult(dedup);
    setSelected(new Set(dedup.rows.flatMap((row, index) => (row.status === 'new' ? [rowKey(index)] : []))));
    setFileName(name);
    setStep('preview');
  };

  const readFailure = (error: unknown) => failureText('تعذر قراءة الملف: ', error);

  const chooseFile = (fileKind: FileKind) => {
    kind.current = fileKind;
    setMessage('');
    const { isDesktopShell, openImportFile } = useAppStore.getState();
    if (!isDesktopShell) {
      fileInput.current?.click();
      return;
    }
    void run(async () => {
      const chosen = await openImportFile();
      if (chosen === null) return;
      takeParsed(fileKind, chosen.text, fileBaseName(chosen.path));
    }, readFailure);
  };

  const readChosen = async (file: File | undefined) => {
    if (!file) return;
    await run(async () => takeParsed(kind.current, await file.text(), file.name), readFailure);
    if (fileInput.current) fileInput.current.value = '';
  };

  const analysePaste = () => {
    if (pasteText.trim() === '') {
      setMessage('الصق القائمة أولاً في الصندوق أعلاه.');
      return;
    }
    setMessage('');
    takeParsed('paste', pasteText, null);
  };

  const rows = result?.rows ?? [];
  const newKeys = rows.flatMap((row, index) => (row.status === 'new' ? [rowKey(index)] : []));
  const selectedCount = newKeys.filter((key) => selected.has(key)).length;
  const unselected = newKeys.length - selectedCount;
  const withoutPhone = rows.filter((row) => row.status === 'new' && !row.contact.phone).length;
  const allState = selectAllState(newKeys, selected);

  const runImport = () => {
    const contacts = rows.flatMap((row, index) =>
      row.status === 'new' && selected.has(rowKey(index)) ? [row.contact] : [],
    );
    void run(async () => {
      setAdded(await useAppStore.getState().importCustomers(contacts));
      setStep('done');
    }, (error) => failureText('فشل الاستيراد: ', error));
  };

  return (
    <Modal title="📥 استيراد الزبائن دفعةً واحدةً" onClose={onClose} wide>
      <div data-testid="contacts-import">
        <ErrorLine text={message} className="mb-3 whitespace-pre-line" />

        {step === 'source' && (
          <div className="space-y-4">
            <p className="text-sm leading-relaxed text-slate-600">
              أضف مئات الزبائن في ثوانٍ من جهات اتصال هاتفك أو من جدول أو بلصق قائمة جاهزة. تُعالج البيانات كلها على جهازك — لا يغادر شيء منه أبداً.
            </p>
            <input
              ref={fileInput}
              type="file"
              accept=".vcf,.vcard,.csv,.txt"
              hidden
              onChange={(event) => void readChosen(event.target.files?.[0])}
            />
            <div className="grid gap-3 sm:grid-cols-2">
              {(
                [
                  ['vcard', '📇 ملف جهات اتصال (vCard)', 'التصدير من أندرويد أو آيفون أو حساب غوغل — الصيغة الموصى بها.'],
                  ['csv', '📊 جدول CSV', 'من إكسل أو غوغل — عمود للاسم وعمود للرقم.'],
                ] as const
              ).map(([fileKind, label, note]) => (
                <button
                  key={fileKind}
                  type="button"
                  disabled={busy}
                  onClick={() => chooseFile(fileKind)}
                  className="rounded-xl border-2 border-blue-200 bg-blue-50 p-4 text-right hover:bg-blue-100 disabled:opacity-60"
                >
                  <div className="font-bold text-slate-800">{label}</div>
                  <div className="mt-1 text-xs text-slate-600">{note}</div>
                </button>
              ))}
            </div>
            <div className="rounded-xl border border-slate-200 p-3">
              <button type="button" onClick={() => setPasteOpen(!pasteOpen)} className="w-full text-right">
                <div className="font-bold text-slate-800">📋 لصق قائمة نصية</div>
                <div className="mt-1 text-xs text-slate-600">قوائمك في الملاحظات أو واتساب: سطر لكل زبون «الاسم الرقم».</div>
              </button>
              {pasteOpen && (
                <div className="mt-3 space-y-2">
                  <textarea
                    rows={6}
                    dir="auto"
                    value={pasteText}
                    placeholder={pastePlaceholder}
                    onChange={(event) => setPasteText(event.target.value)}
                    className="w-full rounded-lg border border-slate-300 p-2 text-sm"
                  />
                  <button type="button" disabled={busy} onClick={analysePaste} className={primaryButton}>
                    {busy ? 'جارٍ التحليل...' : 'تحليل القائمة ومتابعة'}
                  </button>
                </div>
              )}
            </div>
            <div className="rounded-xl bg-slate-50 p-3 text-sm">
              <div className="mb-2 font-bold text-slate-700">كيف تصدّر جهات الاتصال من هاتفك؟</div>
              <ul className="space-y-1 text-slate-600">
                {howTos.map(([platform, how]) => (
                  <li key={platform}>
                    <span className="font-bold">{platform}</span> {how}
                  </li>
                ))}
              </ul>
            </div>
            <Hint>
              إن ظهرت الأسماء العربية رموزاً غريبة في ملف CSV، أعد حفظه من إكسل بصيغة «CSV UTF-8». ملفات vCard من الهاتف لا تحتاج ذلك عادة.
            </Hint>
          </div>
        )}

        {step === 'preview' && result && (
          <div className="space-y-3">
            <div className="flex flex-wrap gap-2" data-testid="import-chips">
              {fileName !== null && <Chip>الملف: {fileName}</Chip>}
              <Chip tone="green">{selectedCount} محدد للاستيراد</Chip>
              <Chip tone="amber">{result.dupCount} مكرر سيُتجاوز</Chip>
              <Chip>{withoutPhone} بلا رقم هاتف</Chip>
              {unselected > 0 && <Chip tone="blue">{unselected} غير محدد</Chip>}
            </div>
            <div className="max-h-80 overflow-y-auto rounded-lg border border-slate-200">
              <SelectAllBox state={allState} onToggle={() => setSelected(toggleAll(newKeys, selected))}>
                تحديد الكل <span className="font-normal text-slate-500">({newKeys.length} جديد)</span>
              </SelectAllBox>
              <ul data-testid="import-rows">
                {rows.map((row, index) => {
                  const key = rowKey(index);
                  const isNew = row.status === 'new';
                  const chosen = isNew && selected.has(key);
                  return (
                    <li
                      key={key}
                      data-status={row.status}
                      className={`flex items-center gap-2 border-b border-slate-100 px-3 py-1.5 text-sm ${isNew ? (chosen ? '' : 'opacity-50') : 'text-slate-400'}`}
                    >
                      {isNew ? (
                        <input type="checkbox" checked={chosen} onChange={() => setSelected(toggleOne(key, selected))} />
                      ) : (
                        <span className="w-[13px]" />
                      )}
                      <span className="flex-1 truncate">{row.contact.name}</span>
                      {row.contact.phone && <span dir="ltr">{row.contact.phone}</span>}
                      <span className="shrink-0 text-xs">
                        {!isNew ? 'مكرر — سيُتجاوز' : row.contact.phone ? 'جديد ✓' : 'بلا رقم'}
                      </span>
                    </li>
                  );
                })}
              </ul>
            </div>
            <PreviewButtons
              confirmLabel={`استيراد ${selectedCount} زبوناً الآن`}
              busyLabel="جارٍ الاستيراد..."
              busy={busy}
              canConfirm={selectedCount > 0}
              onConfirm={runImport}
              onBack={() => {
                setMessage('');
                setStep('source');
              }}
              onClose={onClose}
            />
          </div>
        )}

        {step === 'done' && result && (
          <DoneView
            onClose={onClose}
            hint="يمكنك الآن فتح قائمة الزبائن للتحقق، وتعديل بيانات أي زبون (كإضافة رقم واتساب) بالنقر على «تعديل»."
          >
            <p className="text-lg font-bold text-slate-800">تمت إضافة {added} زبوناً إلى قائمة الزبائن بنجاح</p>
            <DuplicatesSkipped count={result.dupCount} />
            {unselected > 0 && <p className="text-sm text-slate-600">ولم تحدّد {unselected} اسماً للاستيراد فبقي خارج القائمة.</p>}
          </DoneView>
        )}
      </div>
    </Modal>
  );
}
