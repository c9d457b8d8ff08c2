/*
 * Customer photos: at most `maxCustomerPhotos` each, at most one primary.
 * The first photo a customer gets is the primary one; when the primary goes,
 * the oldest remaining photo (lowest `sort_order`) takes over, so a customer
 * with photos always shows one. `primaryPhotoMap` is filled on demand and
 * kept in step with every change made here.
 */
import { byPrimaryThenSortOrder } from './photoOrder.ts';
import { maxInValues, type Row, type StorageAdapter, type WriteStep } from '../storage/storageAdapter.ts';
import { activityDetails, activityStep } from './activity.ts';
import type { StoreContext } from './appStore.ts';
import { newId, nowIso } from './ids.ts';
import { storedTrue } from './rowReaders.ts';
import { maxCustomerPhotos } from './vocabulary.ts';
import { deleteStep, deleteSteps, insertStep, updateStep } from './writeSteps.ts';
import type { PhotoActions } from './sliceTypes.ts';

/** Removing every photo of the given customers, after reading them. */
export async function customerPhotoDeleteSteps(adapter: StorageAdapter, customerIds: readonly string[]): Promise<WriteStep[]> {
  const photos = await Promise.all(customerIds.map((id) => adapter.query('customer_photos', { customer_id: id })));
  return deleteSteps('customer_photos', photos.flat());
}

const sortOrder = (photo: Row): number => (typeof photo.sort_order === 'number' ? photo.sort_order : 0);

export function createPhotoActions({ set, get }: StoreContext): PhotoActions {
  const photosOf = (customerId: string): Promise<Row[]> =>
    get().adapter.query('customer_photos', { customer_id: customerId });

  const setMapEntry = (customerId: string, data: string | null): void =>
    set((state) => {
      const map = { ...state.primaryPhotoMap };
      if (data === null) delete map[customerId];
      else map[customerId] = data;
      return { primaryPhotoMap: map };
    });

  return {
    async loadCustomerPhotos(customerId) {
      const photos = await photosOf(customerId);
      set({ customerPhotos: [...photos].sort(byPrimaryThenSortOrder) });
    },

    async addCustomerPhoto(customerId, data, label) {
      const photos = await photosOf(customerId);
      if (photos.length >= maxCustomerPhotos) throw new Error('PHOTO_LIMIT_REACHED');
      const first = photos.length === 0;
      const trimmedLabel = label?.trim();
      await get().commitSteps([
        insertStep('customer_photos', {
          id: newId(),
          customer_id: customerId,
          data,
          label: trimmedLabel ? trimmedLabel : undefined,
          is_primary: first ? 1 : 0,
          sort_order: Math.max(0, ...photos.map(sortOrder)) + 1,
          created_at: nowIso(),
        }),
        activityStep(get, 'create', 'customer', customerId, activityDetails.photoAdded),
      ]);
      await get().loadCustomerPhotos(customerId);
      if (first) setMapEntry(customerId, data);
    },

    async deleteCustomerPhoto(photoId) {
      const photo = get().customerPhotos.find((row) => row.id === photoId);
      if (photo === undefined) return;
      const customerId = String(photo.customer_id);
      const remaining = get().customerPhotos.filter((row) => row.id !== photoId);
      const [heir] = [...remaining].sort((a, b) => sortOrder(a) - sortOrder(b));
      const inherits = heir !== undefined && storedTrue(photo.is_primary);
      await get().commitSteps([
        deleteStep('customer_photos', photoId),
        ...(inherits ? [updateStep('customer_photos', String(heir.id), { is_primary: 1 })] : []),
        activityStep(get, 'delete', 'customer', customerId, activityDetails.photoDeleted),
      ]);
      if (heir === undefined) setMapEntry(customerId, null);
      else if (inherits) setMapEntry(customerId, String(heir.data));
      await get().loadCustomerPhotos(customerId);
    },

    async setPrimaryPhoto(photoId) {
      const photo = get().customerPhotos.find((row) => row.id === photoId);
      if (photo === undefined) return;
      const others = get().customerPhotos.filter((other) => other.id !== photoId && storedTrue(other.is_primary));
      await get().commitSteps([
        updateStep('customer_photos', photoId, { is_primary: 1 }),
        ...others.map((other) => updateStep('customer_photos', String(other.id), { is_primary: 0 })),
      ]);
      setMapEntry(String(photo.customer_id), String(photo.data));
      await get().loadCustomerPhotos(String(photo.customer_id));
    },

    async loadPrimaryPhotos(customerIds) {
      const wanted = [...new Set(customerIds)].filter((id) => !(id in get().primaryPhotoMap));
      if (wanted.length === 0) return;
      // One read for a whole page of rows; a customer's first primary photo in stored order is his.
      const reads: Promise<Row[]>[] = [];
      for (let i = 0; i < wanted.length; i += maxInValues) {
        const ids = wanted.slice(i, i + maxInValues);
        reads.push(get().adapter.findRows('customer_photos', { where: [{ column: 'customer_id', op: 'in', value: ids }, { column: 'is_primary', op: '=', value: 1 }] }));
      }
      const firsts = new Map<string, Row>();
      for (const photo of (await Promise.all(reads)).flat()) {
        const id = String(photo.customer_id);
        if (!firsts.has(id)) firsts.set(id, photo);
      }
      const found = Object.fromEntries(wanted.map((id) => {
        const data = firsts.get(id)?.data;
        return [id, typeof data === 'string' ? data : ''];
      }));
      set((state) => ({ primaryPhotoMap: { ...state.primaryPhotoMap, ...found } }));
    },
  };
}
