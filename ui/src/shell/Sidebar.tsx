/*
 * The fixed sidebar on the right: the pages the signed-in user may open,
 * grouped in sections, the maker's news, and the user with the sign-out
 * button. Never printed.
 */
import { useAppStore } from '../store/index.ts';
import { canAccessPage, roleLabels, type Role } from '../users/roles.ts';
import appLogoUrl from './assets/kavelopro-logo.png';
import { appTitle, appTitleLatin } from './appTitle.ts';
import { sidebarSections } from './sidebarSections.ts';
import { makerName } from './makerName.ts';

function PulseDot() {
  return (
    <span className="relative flex h-2.5 w-2.5">
      <span className="absolute inline-flex h-full w-full animate-ping rounded-full bg-red-400 opacity-75" />
      <span className="relative inline-flex h-2.5 w-2.5 rounded-full bg-red-500" />
    </span>
  );
}

const roleLabel = (role: unknown): string =>
  typeof role === 'string' && Object.hasOwn(roleLabels, role) ? roleLabels[role as Role] : '';

export function Sidebar() {
  const currentPage = useAppStore((s) => s.currentPage);
  const currentUser = useAppStore((s) => s.currentUser);
  const newsUnread = useAppStore((s) => s.newsUnread);
  const updateAvailable = useAppStore((s) => s.updateAvailable);
  const updateDismissedVersion = useAppStore((s) => s.updateDismissedVersion);
  const setPage = useAppStore((s) => s.setPage);
  const logout = useAppStore((s) => s.logout);
  const openNews = useAppStore((s) => s.openNews);

  const updatePending = updateAvailable !== null && updateAvailable.version !== updateDismissedVersion;
  const sections = sidebarSections
    .map((section) => ({ ...section, items: section.items.filter((item) => canAccessPage(currentUser, item.page)) }))
    .filter((section) => section.items.length > 0);

  const entryClass = (active: boolean) =>
    `flex w-full items-center gap-2 rounded-lg px-3 py-1.5 text-start text-sm transition-colors ${
      active ? 'bg-blue-600 font-bold text-white' : 'text-slate-300 hover:bg-slate-800 hover:text-white'
    }`;

  return (
    <aside className="no-print flex h-full w-56 shrink-0 flex-col bg-slate-900 text-white" data-testid="sidebar">
      <div className="flex items-center gap-2 border-b border-slate-800 px-4 py-3">
        <img src={appLogoUrl} alt="كافيلو برو" className="h-10 w-10 rounded-lg object-contain" />
        <div className="min-w-0">
          <div className="truncate font-bold leading-tight">{appTitle}</div>
          <div dir="ltr" className="text-end text-xs text-slate-400">{appTitleLatin}</div>
        </div>
      </div>

      <nav className="sidebar-scroll flex-1 space-y-3 overflow-y-auto px-2 py-3">
        {sections.map((section) => (
          <div key={section.title}>
            <div className="px-3 pb-1 text-xs font-bold text-slate-400">{section.title}</div>
            {section.items.map((item) => (
              <button key={item.page} type="button" data-page={item.page} aria-current={item.page === currentPage ? 'page' : undefined}
                      onClick={() => setPage(item.page)} className={entryClass(item.page === currentPage)}>
                <span aria-hidden="true">{item.icon}</span>
                <span className="flex-1">{item.label}</span>
                {item.page === 'settings' && updatePending && <PulseDot />}
              </button>
            ))}
          </div>
        ))}
        <div>
          <div className="px-3 pb-1 text-xs font-bold text-slate-400">من {makerName}</div>
          <button type="button" onClick={openNews} className={entryClass(false)}>
            <span aria-hidden="true">📢</span>
            <span className="flex-1">الأخبار والعروض</span>
            {newsUnread && <PulseDot />}
          </button>
        </div>
      </nav>

      <div className="flex items-center gap-2 border-t border-slate-800 px-4 py-3">
        <div className="min-w-0 flex-1">
          <div className="truncate text-sm font-bold" data-testid="user-name">{String(currentUser?.display_name ?? '')}</div>
          <div className="text-xs text-slate-400">{roleLabel(currentUser?.role)}</div>
        </div>
        <button type="button" onClick={logout} className="rounded-lg bg-slate-800 px-3 py-1 text-sm hover:bg-red-600">
          خروج
        </button>
      </div>
    </aside>
  );
}
