/*
 * The settings page's manual backup and the three actions that replace or
 * empty the salon's data: restore from a file, the demo salon and the wipe.
 * Each of the three stands behind a two-step confirmation with a typed word
 * and can take a backup first; a cancelled save leaves its dialog open.
 */
import { type ChangeEvent, useRef, useState } from 'react';
import { Hint } from '../shell/Hint.tsx';
import { useAppStore } from '../store/index.ts';
import type { FullBackup } from './backupDocument.ts';
import { backupDay, readChosenBackup, unreadableFileText } from './restoreDocument.ts';
import { SettingsCard } from '../shell/kit/SettingsCard.tsx';
import type { ShowStatus } from './status.ts';
import { type ConfirmTexts, TypedConfirmDialog } from './TypedConfirmDialog.tsx';
import { failureText, fileErrorText } from '../shell/kit/errorText.ts';
import { plainButton, primaryButton } from '../shell/kit/buttons.ts';

export interface BusyCardProps {
  readonly onStatus: ShowStatus;
  readonly busy: boolean;
  readonly runBusy: (work: () => Promise<void>) => Promise<void>;
}

const dangerButton =
  'rounded-lg bg-red-600 px-4 py-2 text-sm font-bold text-white hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-50';
const replacedNote = <span className="font-bold text-red-700">سيتم استبدال جميع البيانات الحالية.</span>;

export function ManualBackup({ onStatus, busy, runBusy }: BusyCardProps) {
  const save = () =>
    runBusy(async () => {
      try {
        const path = await useAppStore.getState().exportBackupToFile();
        if (path !== null) onStatus('ok', `تم حفظ النسخة الاحتياطية في:\n${path}`);
      } catch (failure) {
        onStatus('err', failureText('فشل التصدير: ', failure));
      }
    });
  return (
    <>
      <p className="text-sm text-gray-600">احفظ نسخة كاملة من بيانات الصالون (المواعيد، الزبائن، الحلاقين، المالية...) في ملف واحد. ستظهر لك نافذة لاختيار مكان الحفظ.</p>
      <button type="button" className={primaryButton} disabled={busy} onClick={() => void save()}>
        {busy ? 'جارٍ المعالجة...' : '💾 حفظ نسخة احتياطية'}
      </button>
    </>
  );
}

interface Outcome {
  readonly success: string;
  readonly failurePrefix: string;
}

/** Step (0 closed), typed word and the act of one confirmation. */
function useConfirmation({ onStatus, runBusy }: BusyCardProps) {
  const [step, setStep] = useState<0 | 1 | 2>(0);
  const [typed, setTyped] = useState('');
  const open = () => {
    setTyped('');
    setStep(1);
  };
  const act = (withBackup: boolean, action: () => Promise<void>, { success, failurePrefix }: Outcome) =>
    runBusy(async () => {
      try {
        if (withBackup && (await useAppStore.getState().exportBackupToFile()) === null) return;
        await action();
        setStep(0);
        setTyped('');
        onStatus('ok', success);
      } catch (failure) {
        onStatus('err', `${failurePrefix}${fileErrorText(failure)}`);
      }
    });
  return { step, setStep, typed, setTyped, open, act };
}

const lossLead = 'هذه العملية تستبدل بياناتك الحالية كلها. اقرأ جيداً قبل المتابعة:';

function restoreTexts(document: FullBackup): ConfirmTexts {
  return {
    warningTitle: '⚠️ تحذير: استعادة نسخة احتياطية',
    lead: lossLead,
    redBox: (
      <>
        <div className="mb-1 font-bold">سيتم استبدال:</div>
        جميع بياناتك الحالية (المواعيد، الزبائن، الحلاقون، الخدمات، المالية، السجلات...) بمحتويات النسخة الاحتياطية المؤرخة في{' '}
        <strong dir="ltr">{backupDay(document)}</strong>. كل ما أُضيف أو تغيّر بعد ذلك التاريخ سيضيع إن لم يكن محفوظاً في النسخة.
      </>
    ),
    greenBox: '💡 ننصح بحفظ نسخة احتياطية من بياناتك الحالية قبل الاستعادة (زر «حفظ نسخة احتياطية ثم استعادة» يفعل ذلك تلقائياً)، لتتمكن من العودة إليها إن لم تكن النسخة المستعادة كما توقعت.',
    finalTitle: '🔴 التأكيد النهائي على الاستعادة',
    word: 'استعادة',
    backupThenAct: '💾 حفظ نسخة احتياطية ثم استعادة (موصى به)',
    actWithoutBackup: 'استعادة بدون حفظ نسخة',
    wayBack: 'تراجع — العودة للتحذير',
  };
}

export function RestoreCard(props: BusyCardProps) {
  const { onStatus, busy, runBusy } = props;
  const importAll = useAppStore((s) => s.importAll);
  const confirm = useConfirmation(props);
  const [document, setDocument] = useState<FullBackup | null>(null);
  const picker = useRef<HTMLInputElement>(null);

  const take = (text: string) => {
    const read = readChosenBackup(text);
    if (!read.ok) {
      onStatus('err', read.error);
      return;
    }
    setDocument(read.document);
    confirm.open();
  };

  const choose = () => {
    const { isDesktopShell, openJsonFile } = useAppStore.getState();
    if (!isDesktopShell) {
      picker.current?.click();
      return;
    }
    void runBusy(async () => {
      try {
        const chosen = await openJsonFile();
        if (chosen !== null) take(chosen.text);
      } catch (failure) {
        onStatus('err', failureText('تعذر قراءة الملف: ', failure));
      }
    });
  };

  const picked = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.target;
    const file = input.files?.[0];
    input.value = ''; // the same file can be chosen again
    if (file === undefined) return;
    file.text().then(take, () => onStatus('err', unreadableFileText));
  };

  const close = () => {
    confirm.setStep(0);
    setDocument(null);
  };

  return (
    <SettingsCard title="استعادة من نسخة احتياطية" testId="restore-card">
      <p className="text-sm text-gray-600">استيراد البيانات من ملف نسخة احتياطية سابقة. {replacedNote}</p>
      <button type="button" className={plainButton} disabled={busy} onClick={choose}>⬆️ اختيار ملف للاستعادة</button>
      <input ref={picker} type="file" accept="application/json,.json" className="hidden" onChange={picked} />
      <Hint>ننصح بحفظ نسخة احتياطية من بياناتك الحالية قبل الاستعادة، لتتمكن من العودة إليها إن لم تكن النسخة المستعادة كما توقعت.</Hint>
      {document !== null && confirm.step !== 0 && (
        <TypedConfirmDialog
          texts={restoreTexts(document)} step={confirm.step} typed={confirm.typed} busy={busy} testId="restore-confirm"
          onTyped={confirm.setTyped} onContinue={() => confirm.setStep(2)} onWayBack={() => confirm.setStep(1)} onClose={close}
          onAct={(withBackup) => void confirm.act(withBackup, async () => {
            await importAll(document);
            setDocument(null);
          }, { success: 'تمت استعادة البيانات بنجاح', failurePrefix: 'فشلت الاستعادة: ' })}
        />
      )}
    </SettingsCard>
  );
}

const demoTexts: ConfirmTexts = {
  warningTitle: '⚠️ تحذير: تحميل السيناريو التجريبي',
  lead: lossLead,
  redBox: (
    <>
      <div className="mb-1 font-bold">سيتم استبدال:</div>
      جميع بياناتك الحالية (المواعيد، الزبائن، الحلاقون، الخدمات، المالية، السجلات...) ببيانات صالون حلب التجريبي: 8 حلاقين، 100 زبون، أكثر من 1,800 موعد على مدار 30 يوماً، ديون وسلف وحضور وإغلاق يومي.
    </>
  ),
  greenBox: '💡 ننصح بحفظ نسخة احتياطية من بياناتك الحقيقية قبل التحميل (زر «حفظ نسخة احتياطية ثم تحميل» يفعل ذلك تلقائياً)، فتستعيدها متى شئت العودة إلى بياناتك.',
  finalTitle: '🔴 التأكيد النهائي على تحميل السيناريو',
  word: 'سيناريو',
  backupThenAct: '💾 حفظ نسخة احتياطية ثم تحميل (موصى به)',
  actWithoutBackup: 'تحميل بدون حفظ نسخة',
  wayBack: 'تراجع — لا أريد التحميل',
};

export function DemoCard(props: BusyCardProps) {
  const loadDemoScenario = useAppStore((s) => s.loadDemoScenario);
  const confirm = useConfirmation(props);
  return (
    <SettingsCard title="🎭 تحميل سيناريو حلب التجريبي" testId="demo-card">
      <p className="text-sm text-gray-600">
        تحميل بيانات واقعية من صالون حلبي افتراضي (8 حلاقين، 100 زبون، 1,800+ موعد على مدار 30 يوماً، ديون، سلف، حضور وانصراف، إغلاق يومي...). {replacedNote}
      </p>
      <p className="text-sm text-gray-600">مفيد لاختبار التطبيق، أخذ لقطات شاشة لنظام المساعدة، أو عرض التطبيق للعملاء المحتملين.</p>
      <button type="button" className={plainButton} disabled={props.busy} onClick={confirm.open}>🎬 تحميل السيناريو التجريبي</button>
      <Hint>ننصح بحفظ نسخة احتياطية قبل التحميل. البيانات المولّدة تستخدم الليرة السورية الجديدة (إصلاح 2026).</Hint>
      {confirm.step !== 0 && (
        <TypedConfirmDialog
          texts={demoTexts} step={confirm.step} typed={confirm.typed} busy={props.busy} testId="demo-confirm"
          onTyped={confirm.setTyped} onContinue={() => confirm.setStep(2)}
          onWayBack={() => confirm.setStep(0)} onClose={() => confirm.setStep(0)}
          onAct={(withBackup) => void confirm.act(withBackup, loadDemoScenario, {
            success: '✓ تم تحميل سيناريو حلب التجريبي بنجاح!\n\n8 حلاقين · 100 زبون · 1,800+ موعد · 30 يوم بيانات',
            failurePrefix: 'فشل تحميل السيناريو: ',
          })}
        />
      )}
    </SettingsCard>
  );
}

const wipeTexts: ConfirmTexts = {
  warningTitle: '⚠️ تحذير: تصفير قاعدة البيانات',
  lead: 'هذه العملية لا يمكن التراجع عنها نهائياً. اقرأ جيداً قبل المتابعة:',
  redBox: (
    <>
      <div className="mb-1 font-bold">سيتم حذف:</div>
      جميع المواعيد والزبائن والحلاقين والخدمات والباقات، وجميع البيانات المالية: الدفعات، مصروفات الصالون، سلف العاملين، ديون الزبائن، التزامات الصالون، إغلاق الأيام، الحضور والانصراف، وسجل العمليات.
    </>
  ),
  greenBox: (
    <>
      <div className="mb-1 font-bold">سيبقى دون تغيير:</div>
      المستخدمون ورموز الدخول، إعدادات التطبيق، العملات وأسعار الصرف.
    </>
  ),
  finalTitle: '🔴 التأكيد النهائي على التصفير',
  word: 'تصفير',
  backupThenAct: '💾 حفظ نسخة احتياطية ثم تصفير (موصى به)',
  actWithoutBackup: 'تصفير بدون حفظ نسخة',
  actShowsBusy: true,
  wayBack: 'تراجع — لا أريد التصفير',
};

export function DangerZoneCard(props: BusyCardProps) {
  const wipeBusinessData = useAppStore((s) => s.wipeBusinessData);
  const confirm = useConfirmation(props);
  return (
    <SettingsCard title="🚨 منطقة الخطر — تصفير قاعدة البيانات" tone="danger" testId="danger-zone">
      <p className="text-sm text-red-700">
        حذف جميع بيانات العمل (المواعيد، الزبائن، الحلاقين، الخدمات، المالية، السجلات...) والبدء من صفحة بيضاء.
        <strong> لا يمكن التراجع عن هذه العملية.</strong>
      </p>
      <button type="button" className={dangerButton} disabled={props.busy} onClick={confirm.open}>🗑️ تصفير قاعدة البيانات</button>
      {confirm.step !== 0 && (
        <TypedConfirmDialog
          texts={wipeTexts} step={confirm.step} typed={confirm.typed} busy={props.busy} testId="wipe-confirm"
          onTyped={confirm.setTyped} onContinue={() => confirm.setStep(2)}
          onWayBack={() => confirm.setStep(0)} onClose={() => confirm.setStep(0)}
          onAct={(withBackup) => void confirm.act(withBackup, wipeBusinessData, {
            success: 'تم تصفير بيانات العمل بنجاح.\nبقيَ المستخدمون وكلمات المرور والإعدادات والعملات دون تغيير.',
            failurePrefix: 'فشل التصفير: ',
          })}
        />
      )}
    </SettingsCard>
  );
}
