/*
 * The two-step confirmation of an action that replaces or deletes the
 * salon's data: a warning first, then a typed word before either button
 * acts. The caller owns the step, the typed word and what acting does.
 */
import type { ReactNode } from 'react';
import { Modal } from '../shell/kit/Modal.tsx';
import { textField } from '../shell/kit/SettingsCard.tsx';
import { dialogFoot } from '../shell/kit/dialogs.tsx';

export interface ConfirmTexts {
  readonly warningTitle: string;
  readonly lead: string;
  readonly redBox: ReactNode;
  readonly greenBox: ReactNode;
  readonly finalTitle: string;
  readonly word: string;
  readonly backupThenAct: string;
  readonly actWithoutBackup: string;
  /** Whether the plain act button also reads as busy while the action runs. */
  readonly actShowsBusy?: boolean;
  readonly wayBack: string;
}

export interface TypedConfirmDialogProps {
  readonly texts: ConfirmTexts;
  readonly step: 1 | 2;
  readonly typed: string;
  readonly busy: boolean;
  readonly onTyped: (text: string) => void;
  readonly onContinue: () => void;
  readonly onAct: (withBackup: boolean) => void;
  readonly onWayBack: () => void;
  readonly onClose: () => void;
  readonly testId: string;
}

const busyLabel = 'جارٍ المعالجة...';
const fullButton = 'w-full rounded-lg py-2 font-bold disabled:cursor-not-allowed disabled:opacity-50';

/** The typed word counts with spaces around it, nothing else. */
export const typedWordMatches = (typed: string, word: string): boolean => typed.trim() === word;

export function TypedConfirmDialog(props: TypedConfirmDialogProps) {
  const { texts, step, typed, busy, testId } = props;
  if (step === 1) {
    return (
      <Modal title={texts.warningTitle} onClose={props.onClose}>
        <div className="space-y-3 text-sm leading-relaxed" data-testid={testId} data-step="1">
          <p className="font-bold text-red-700">{texts.lead}</p>
          <div className="rounded-lg border border-red-200 bg-red-50 p-3 text-red-800">{texts.redBox}</div>
          <div className="rounded-lg border border-green-200 bg-green-50 p-3 text-green-800">{texts.greenBox}</div>
          <div className={`${dialogFoot} flex flex-wrap justify-end gap-2`}>
            <button type="button" onClick={props.onContinue}
                    className="rounded-lg bg-red-600 px-4 py-2 font-bold text-white hover:bg-red-700">فهمت المخاطر — متابعة</button>
            <button type="button" onClick={props.onClose}
                    className="rounded-lg border border-slate-300 px-4 py-2 font-bold text-slate-700 hover:bg-slate-50">إلغاء</button>
          </div>
        </div>
      </Modal>
    );
  }
  const ready = typedWordMatches(typed, texts.word) && !busy;
  return (
    <Modal title={texts.finalTitle} onClose={props.onClose}>
      <div className="space-y-3 text-sm leading-relaxed" data-testid={testId} data-step="2">
        <p>
          للتأكد من أنك تقصد هذه العملية فعلاً، اكتب كلمة <strong className="text-red-700">{texts.word}</strong> في الحقل أدناه:
        </p>
        <input type="text" value={typed} onChange={(e) => props.onTyped(e.target.value)}
               placeholder={`اكتب: ${texts.word}`} className={`${textField} text-center`} aria-label={`اكتب: ${texts.word}`} />
        <div className="space-y-2">
          <button type="button" disabled={!ready} onClick={() => props.onAct(true)}
                  className={`${fullButton} bg-blue-600 text-white hover:bg-blue-700`}>
            {busy ? busyLabel : texts.backupThenAct}
          </button>
          <button type="button" disabled={!ready} onClick={() => props.onAct(false)}
                  className={`${fullButton} bg-red-600 text-white hover:bg-red-700`}>
            {busy && texts.actShowsBusy === true ? busyLabel : texts.actWithoutBackup}
          </button>
          <button type="button" disabled={busy} onClick={props.onWayBack}
                  className={`${fullButton} border border-slate-300 text-slate-700 hover:bg-slate-50`}>
            {texts.wayBack}
          </button>
        </div>
      </div>
    </Modal>
  );
}
