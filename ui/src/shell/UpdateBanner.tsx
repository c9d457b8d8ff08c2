/* The quiet offer of a newer version, a strip between the header and the page. */
import { useAppStore } from '../store/index.ts';

export function UpdateBanner() {
  const updateAvailable = useAppStore((s) => s.updateAvailable);
  const updateDismissedVersion = useAppStore((s) => s.updateDismissedVersion);
  const openUpdate = useAppStore((s) => s.openUpdate);
  const dismissUpdate = useAppStore((s) => s.dismissUpdate);
  if (updateAvailable === null || updateAvailable.version === updateDismissedVersion) return null;
  return (
    <div className="no-print flex items-center gap-3 border-b border-blue-200 bg-blue-50 px-4 py-2 text-sm text-blue-900" data-testid="update-banner">
      <span className="flex-1">
        ✨ يتوفر إصدار جديد من كافيلو برو: <bdi dir="ltr" className="font-bold">{updateAvailable.version}</bdi>
      </span>
      <button type="button" className="rounded-lg bg-blue-600 px-3 py-1 font-bold text-white hover:bg-blue-700" onClick={openUpdate}>
        التفاصيل والتثبيت
      </button>
      <button type="button" className="rounded-lg px-3 py-1 hover:bg-blue-100" onClick={() => void dismissUpdate()}>
        لاحقاً
      </button>
    </div>
  );
}
