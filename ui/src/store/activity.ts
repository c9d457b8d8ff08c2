/*
 * The activity log: who did what, written by the actions that record
 * something and by nothing else. The entry names the person signed in at the
 * moment it is written. `activityDetails` holds every worded detail text, so
 * that the actions that log share one wording; numbers appear as plain
 * decimals. The log is not held in the store: its page reads it from the
 * host (activityReads.ts).
 */
import type { WriteStep } from '../storage/storageAdapter.ts';
import type { StoreContext, StoreGet } from './appStore.ts';
import { newId } from './ids.ts';
import { deleteSteps, insertStep } from './writeSteps.ts';
import type { ActivityAction, ActivityEntityType, ActivitySlice } from './sliceTypes.ts';

const dayMs = 86_400_000;

/** The moment before which a purge of `days` at `now` deletes; entries compare as text. */
export const purgeCutoff = (days: number, now: number): string => new Date(now - days * dayMs).toISOString();

const money = (amount: number, currency: string): string => `${amount} ${currency}`;

export const activityDetails = {
  purge: (deleted: number, days: number) => `تنظيف سجل العمليات: حذف ${deleted} عملية أقدم من ${days} يوماً`,
  quickService: 'خدمة سريعة — زبون مباشر',
  statusChange: (statusLabel: string, reason?: string) =>
    `الحالة: ${statusLabel}${reason ? ` — السبب: ${reason}` : ''}`,
  appointmentDeleted: (reason: string | undefined, date: string, startTime: string) =>
    reason ? `السبب: ${reason}` : `حذف موعد ${date} ${startTime}`,
  checkoutParts: (parts: readonly string[]) => parts.join(' · '),
  autoAssign: (barberName: string) => `توزيع تلقائي: ${barberName}`,
  bulkComplete: (total: number) => `إغلاق جماعي: ${total}`,
  postpone: (count: number, date: string) => `ترحيل ${count} موعد إلى ${date}`,
  reopenDay: (date: string) => `إعادة فتح يوم ${date}`,
  settleAdvance: (barberName: string, remainingSyp: number) => `تحصيل كامل سلفة ${barberName}: ${remainingSyp} SYP`,
  amount: money,
  debtEdited: (amount: number, currency: string) => `تعديل دين: ${money(amount, currency)}`,
  paid: (part: number, currency: string) => `سداد ${money(part, currency)}`,
  payable: (party: string, amount: number, currency: string) => `${party} — ${money(amount, currency)}`,
  payableEdited: (amount: number, currency: string) => `تعديل التزام: ${money(amount, currency)}`,
  cashRow: (typeLabel: string, amount: number, currency: string) => `${typeLabel} — ${money(amount, currency)}`,
  partner: (name: string, sharePercent: number) => `${name} — ${sharePercent}%`,
  distribution: (partners: number, total: number) => `توزيع أرباح على ${partners} شريك — إجمالي ${total} ل.س`,
  userAdded: (actorName: string, newName: string) => `${actorName} أضاف المستخدم ${newName}`,
  attendanceDay: (date: string) => `تسجيل دوام ${date}`,
  customersImported: (count: number) => `استيراد دفعة: ${count} زبوناً`,
  customersRestored: (count: number, photos: number) =>
    `استعادة قائمة زبائن: ${count} زبوناً${photos > 0 ? ` و${photos} صورة` : ''}`,
  freeCustomersDeleted: (count: number) => `حذف دفعة: ${count} زبوناً`,
  chosenCustomersDeleted: (count: number) => `حذف مخصص: ${count} زبوناً`,
  photoAdded: 'إضافة صورة أرشيفية',
  photoDeleted: 'حذف صورة أرشيفية',
  demoLoaded: 'تحميل سيناريو حلب التجريبي',
  businessDataWiped: 'تصفير بيانات العمل',
} as const;

const activityCollection = 'activity_log';

let lastEntryMoment = 0;

/**
 * The moment of a new entry: now, or a millisecond after the previous entry,
 * so that the entries of one batch keep the order they were made in when the
 * log is read newest first.
 */
function entryMoment(): string {
  lastEntryMoment = Math.max(Date.now(), lastEntryMoment + 1);
  return new Date(lastEntryMoment).toISOString();
}

/** The step of one entry, naming whoever is signed in now. */
export function activityStep(
  get: StoreGet,
  action: ActivityAction,
  entityType: ActivityEntityType,
  entityId?: string,
  details?: string,
): WriteStep {
  const user = get().currentUser;
  return insertStep(activityCollection, {
    id: newId(),
    ...(user === null ? {} : { user_id: user.id, user_name: user.display_name }),
    action,
    entity_type: entityType,
    ...(entityId === undefined ? {} : { entity_id: entityId }),
    ...(details === undefined ? {} : { details }),
    created_at: entryMoment(),
  });
}

export function createActivitySlice({ get }: StoreContext): ActivitySlice {
  return {
    async commitSteps(steps) {
      if (steps.length > 0) await get().adapter.writeBatch(steps);
    },

    async logActivity(action, entityType, entityId, details) {
      await get().commitSteps([activityStep(get, action, entityType, entityId, details)]);
    },

    async purgeActivityLog(days) {
      const { adapter } = get();
      const old = await adapter.findRows('activity_log', { where: [{ column: 'created_at', op: '<', value: purgeCutoff(days, Date.now()) }] });
      if (old.length === 0) return 0;
      await get().commitSteps([
        ...deleteSteps(activityCollection, old),
        activityStep(get, 'delete', 'system', undefined, activityDetails.purge(old.length, days)),
      ]);
      return old.length;
    },
  };
}
