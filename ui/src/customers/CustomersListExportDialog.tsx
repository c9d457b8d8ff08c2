/* Saves every customer with their photos into one customer-list file, where the user chooses. */
import { useState } from 'react';
import { Hint } from '../shell/Hint.tsx';
import { Modal } from '../shell/kit/Modal.tsx';
import { useAppStore } from '../store/index.ts';
import { walkInCustomerId } from '../store/vocabulary.ts';
import { customersListFileName } from './customerListFile.ts';
import { DoneView } from './dialogParts.tsx';
import { useDialogTask } from './useDialogTask.ts';
import { nowIso } from '../store/ids.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { CancelButton, dialogFoot } from '../shell/kit/dialogs.tsx';
import { ErrorLine } from '../shell/kit/fields.tsx';
import { primaryButton } from '../shell/kit/buttons.ts';

export function CustomersListExportDialog({ onClose }: { readonly onClose: () => void }) {
  const count = useAppStore((s) => s.customers.filter((customer) => customer.id !== walkInCustomerId).length);
  const salonName = useAppStore((s) => s.salonName);
  const [proposedName] = useState(() => customersListFileName(salonName, nowIso()));
  const { busy, message, run } = useDialogTask();
  const [savedPath, setSavedPath] = useState<string | null>(null);

  const save = () =>
    void run(async () => {
      const { exportCustomersList, saveCustomersListFile } = useAppStore.getState();
      const path = await saveCustomersListFile(await exportCustomersList());
      if (path !== null) setSavedPath(path);
    }, (error) => failureText('تعذّر التصدير: ', error));

  return (
    <Modal title="📤 تصدير قائمة الزبائن" onClose={onClose} wide>
      <div data-testid="customers-export">
        <ErrorLine text={message} className="mb-3 whitespace-pre-line" />
        {savedPath === null ? (
          <div className="space-y-4">
            <p className="text-sm leading-relaxed text-slate-600">
              تُصدَّر قائمة زبائنك كاملةً — الأسماء والأرقام والواتساب والبريد وتواريخ الميلاد والملاحظات والحلاق المفضّل{' '}
              <b>وصور كل زبون</b> — في ملف واحد تحفظه حيث تشاء. هذه قناة «زبائن فقط»: لا مواعيد ولا ديون ولا بيانات تجريبية.
            </p>
            <div className="rounded-xl border border-blue-200 bg-blue-50 p-4 text-sm">
              <div className="mb-2 text-base font-bold text-slate-800">سيُصدَّر الآن: {count} زبوناً</div>
              <div className="text-slate-600">الاسم المقترح للملف (يمكنك تغييره أو اختيار مكانه في الحوار التالي):</div>
              <div dir="ltr" className="mt-1 text-left font-mono text-xs break-all text-slate-800">
                {proposedName}
              </div>
            </div>
            <Hint>
              لاستعادة هذه القائمة لاحقاً (في قاعدة جديدة مثلاً) استخدم زرّ «استعادة قائمة زبائن» من قائمة الزبائن. الملف لا يُفتح في إكسل — هو ملف للتطبيق حصراً، فاحفظه في مكان آمن.
            </Hint>
            <div className={`${dialogFoot} flex gap-2`}>
              <button type="button" disabled={busy || count === 0} onClick={save} className={primaryButton}>
                {busy ? 'جارٍ التصدير...' : 'اختيار المكان وحفظ القائمة'}
              </button>
              <CancelButton onClose={onClose} />
            </div>
          </div>
        ) : (
          <DoneView
            onClose={onClose}
            hint="احتفظ بهذا الملف في مكان آمن (خارج مجلد التطبيق إن أمكن). لاستعادته في قاعدة جديدة: صفّر بيانات العمل أو ثبّت التطبيق، ثم «استعادة قائمة زبائن»."
          >
            <p className="text-lg font-bold text-slate-800">تمّ حفظ قائمة الزبائن ({count} زبوناً) بنجاح</p>
            <p dir="ltr" className="text-center font-mono text-xs break-all text-slate-600">
              {savedPath}
            </p>
          </DoneView>
        )}
      </div>
    </Modal>
  );
}
