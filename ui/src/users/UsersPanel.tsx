/*
 * The settings page's card of accounts: every account, active or not, with
 * its role and state; adding and editing through the user form; turning an
 * account off or on again. Accounts are never deleted.
 */
import { useState } from 'react';
import { SettingsCard } from '../shell/kit/SettingsCard.tsx';
import { useAppStore, type UserRecord } from '../store/index.ts';
import type { Row } from '../storage/storageAdapter.ts';
import { isDefaultPin } from './pin.ts';
import { type Role, roleLabels } from './roles.ts';
import { UserForm } from './UserForm.tsx';
import { activationRefusal, deactivationRefusal, isLastActiveOwner } from './userRules.ts';
import { failureText } from '../shell/kit/errorText.ts';
import { plainButton, primaryButton } from '../shell/kit/buttons.ts';

const roleBadge: Readonly<Record<Role, string>> = {
  owner: 'bg-amber-100 text-amber-800',
  manager: 'bg-indigo-100 text-indigo-800',
  reception: 'bg-teal-100 text-teal-800',
  custom: 'bg-violet-100 text-violet-800',
};
const isRole = (value: unknown): value is Role => typeof value === 'string' && Object.hasOwn(roleLabels, value);
const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The account being edited, or null for a new one; undefined while the form is closed. */
type Editing = UserRecord | null | undefined;

export function UsersPanel() {
  const users = useAppStore((s) => s.users);
  const currentUser = useAppStore((s) => s.currentUser);
  const addUser = useAppStore((s) => s.addUser);
  const updateUser = useAppStore((s) => s.updateUser);
  const deleteUser = useAppStore((s) => s.deleteUser);
  const [editing, setEditing] = useState<Editing>(undefined);
  const currentId = currentUser?.id;

  const toggleActive = async (account: UserRecord) => {
    const refusal = account.is_active ? deactivationRefusal(account, currentId, users) : activationRefusal(account, users);
    if (refusal !== null) {
      window.alert(refusal);
      return;
    }
    try {
      if (!account.is_active) await updateUser(String(account.id), { is_active: true });
      else if (window.confirm(`تعطيل المستخدم "${text(account.display_name)}"؟ لن يتمكن من تسجيل الدخول.`)) {
        await deleteUser(String(account.id));
      }
    } catch (failure) {
      window.alert(failureText('تعذّر حفظ المستخدم: ', failure));
    }
  };

  const save = async (changes: Row) => {
    if (editing) await updateUser(String(editing.id), changes);
    else await addUser(changes);
    setEditing(undefined);
  };

  const others = users.filter((u) => editing === undefined || editing === null || u.id !== editing.id);

  return (
    <SettingsCard title="المستخدمون والصلاحيات" testId="users-panel">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <p className="text-sm text-gray-600">أنشئ حسابات للموظفين بأدوار وصلاحيات محدودة، ولكل حساب رقم سري خاص.</p>
        <button type="button" className={primaryButton} onClick={() => setEditing(null)}>+ إضافة مستخدم</button>
      </div>
      <ul className="divide-y divide-gray-100">
        {users.map((account) => (
          <li key={String(account.id)} className="flex items-center gap-3 py-2" data-user={String(account.id)}>
            <span className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-full font-bold text-white ${
              account.is_active ? 'bg-blue-600' : 'bg-gray-400'
            }`}>
              {Array.from(text(account.display_name))[0] ?? ''}
            </span>
            <div className="min-w-0 flex-1">
              <div className="flex flex-wrap items-center gap-1.5">
                <span className="font-bold">{text(account.display_name)}</span>
                {account.id === currentId && <span className="rounded bg-blue-100 px-1.5 text-xs text-blue-800">أنت</span>}
                <span className={`rounded px-1.5 text-xs ${isRole(account.role) ? roleBadge[account.role] : roleBadge.reception}`}>
                  {isRole(account.role) ? roleLabels[account.role] : text(account.role)}
                </span>
                {isDefaultPin(text(account.pin_hash)) && (
                  <span className="rounded bg-red-100 px-1.5 text-xs text-red-700">الرمز الافتراضي</span>
                )}
              </div>
              <div className="text-xs text-gray-500">
                <span dir="ltr">@{text(account.username)}</span> · {account.is_active ? 'نشط' : 'معطّل'}
              </div>
            </div>
            <button type="button" className={plainButton} onClick={() => setEditing(account)}>تعديل</button>
            <button type="button" className={plainButton} onClick={() => void toggleActive(account)}>
              {account.is_active ? 'تعطيل' : 'تفعيل'}
            </button>
          </li>
        ))}
      </ul>
      {editing !== undefined && (
        <UserForm
          account={editing}
          otherUsernames={others.map((u) => text(u.username))}
          otherPins={others.map((u) => text(u.pin_hash)).filter((pin) => pin !== '')}
          lastActiveOwner={editing !== null && isLastActiveOwner(editing, users)}
          onClose={() => setEditing(undefined)}
          onSave={save}
        />
      )}
    </SettingsCard>
  );
}
