/*
 * The dialog for one account: names, role, a custom account's pages and the
 * PIN. Its checks run before anything is handed on; a save that fails keeps
 * the dialog open with what was typed and shows why.
 */
import { useState } from 'react';
import { textField } from '../shell/kit/SettingsCard.tsx';
import type { UserRecord } from '../store/index.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { Modal } from '../shell/kit/Modal.tsx';
import {
  grantablePages,
  pageGroups,
  type PageId,
  pageTitles,
  type Role,
  roleDescriptions,
  roleLabels,
  roleOrder,
} from './roles.ts';
import {
  allPagesChosen,
  initialChosenPages,
  pinFieldText,
  toggleAllPages,
  togglePage,
  userFormChanges,
  userFormError,
} from './userRules.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { plainButton, primaryButton } from '../shell/kit/buttons.ts';
import { dialogFoot } from '../shell/kit/dialogs.tsx';

export interface UserFormProps {
  readonly account: UserRecord | null;
  readonly otherUsernames: readonly string[];
  readonly otherPins: readonly string[];
  readonly lastActiveOwner: boolean;
  readonly onClose: () => void;
  readonly onSave: (changes: Row) => Promise<void>;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const isRole = (value: unknown): value is Role => typeof value === 'string' && (roleOrder as readonly string[]).includes(value);

export function UserForm({ account, otherUsernames, otherPins, lastActiveOwner, onClose, onSave }: UserFormProps) {
  const isNew = account === null;
  const [displayName, setDisplayName] = useState(text(account?.display_name));
  const [username, setUsername] = useState(text(account?.username));
  const [role, setRole] = useState<Role>(isRole(account?.role) ? account.role : 'reception');
  const [chosenPages, setChosenPages] = useState<PageId[]>(() => initialChosenPages(account?.allowed_pages));
  const [pin, setPin] = useState('');
  const [error, setError] = useState('');
  const [saving, setSaving] = useState(false);

  const save = async () => {
    setError('');
    const input = { displayName, username, role, pin, chosenPages };
    const refusal = userFormError(input, { isNew, otherUsernames, otherPins, lastActiveOwner });
    if (refusal !== null) {
      setError(refusal);
      return;
    }
    setSaving(true);
    try {
      await onSave(userFormChanges(input));
    } catch (failure) {
      setError(failureText('تعذّر حفظ المستخدم: ', failure));
    } finally {
      setSaving(false);
    }
  };

  const extraPages = chosenPages.filter((page) => page !== 'dashboard').length;

  return (
    <Modal title={isNew ? 'إضافة مستخدم' : 'تعديل مستخدم'} onClose={onClose} wide>
      <div className="space-y-4" data-testid="user-form">
        <label className="block space-y-1">
          <span className="text-sm font-bold">الاسم المعروض *</span>
          <input className={textField} value={displayName} placeholder="مثال: سامر الحلبي"
                 onChange={(e) => setDisplayName(e.target.value)} data-field="display_name" />
        </label>
        <label className="block space-y-1">
          <span className="text-sm font-bold">اسم المستخدم *</span>
          <input className={textField} dir="ltr" value={username} placeholder="مثال: samer"
                 onChange={(e) => setUsername(e.target.value)} data-field="username" />
        </label>

        <div className="space-y-1">
          <span className="text-sm font-bold">الدور والصلاحيات *</span>
          <div className="grid grid-cols-2 gap-2">
            {roleOrder.map((r) => (
              <button key={r} type="button" data-role={r} aria-pressed={role === r} onClick={() => setRole(r)}
                      className={`rounded-lg border p-2 text-start ${
                        role === r ? 'border-blue-500 bg-blue-50 ring-1 ring-blue-500' : 'border-gray-200 hover:bg-gray-50'
                      }`}>
                <div className="text-sm font-bold">{roleLabels[r]}</div>
                <div className="text-xs text-gray-500">{roleDescriptions[r]}</div>
              </button>
            ))}
          </div>
        </div>

        {role === 'custom' && (
          <div className="space-y-3 rounded-lg border border-violet-200 bg-violet-50 p-3" data-testid="custom-pages">
            <div className="flex items-center justify-between gap-2">
              <span className="text-sm font-bold">أقسام المستخدم المخصص ({extraPages} مختار)</span>
              <button type="button" className={plainButton} onClick={() => setChosenPages(toggleAllPages(chosenPages))}>
                {allPagesChosen(chosenPages) ? 'إلغاء اختيار الكل' : 'اختيار الكل'}
              </button>
            </div>
            {pageGroups.map((group) => (
              <div key={group.label}>
                <div className="mb-1 text-xs font-bold text-violet-800">{group.label}</div>
                <div className="grid grid-cols-2 gap-1">
                  {group.pages.filter((page) => grantablePages.includes(page)).map((page) => (
                    <label key={page} className="flex items-center gap-2 text-sm">
                      <input type="checkbox" data-page-choice={page} checked={page === 'dashboard' || chosenPages.includes(page)}
                             disabled={page === 'dashboard'} onChange={() => setChosenPages(togglePage(chosenPages, page))} />
                      <span>{pageTitles[page]}</span>
                      {page === 'dashboard' && <span className="text-xs text-gray-500">مضمونة</span>}
                    </label>
                  ))}
                </div>
              </div>
            ))}
            <p className="text-xs text-gray-600">
              يحصل المستخدم المخصص على كل قسم تختاره مع كل ما يرتبط به. الرئيسية مضمونة دائماً، أما إعدادات التطبيق فغير قابلة للمنح حفاظاً على الأمان.
            </p>
          </div>
        )}

        <label className="block space-y-1">
          <span className="text-sm font-bold">{isNew ? 'الرقم السري *' : 'الرقم السري (اتركه فارغاً للإبقاء على الحالي)'}</span>
          <input className={textField} type="password" dir="ltr" inputMode="numeric" autoComplete="new-password"
                 value={pin} placeholder="••••" maxLength={4} data-field="pin"
                 onChange={(e) => setPin(pinFieldText(e.target.value))} />
          <span className="block text-xs text-gray-500">هو الرقم الذي يدخله الموظف عند تسجيل الدخول.</span>
        </label>

        {error !== '' && (
          <div role="alert" className="rounded-lg border border-red-200 bg-red-50 p-2 text-sm text-red-700">{error}</div>
        )}
        <div className={`${dialogFoot} flex gap-2`}>
          <button type="button" className={primaryButton} disabled={saving} onClick={() => void save()}>
            {isNew ? 'إضافة المستخدم' : 'حفظ التعديلات'}
          </button>
          <button type="button" className={plainButton} onClick={onClose}>إلغاء</button>
        </div>
      </div>
    </Modal>
  );
}
