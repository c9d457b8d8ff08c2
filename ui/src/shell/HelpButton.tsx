/* The round "؟" beside every page title: opens that page's help. */
import { useAppStore } from '../store/index.ts';
import { helpFileFor } from './help.ts';

export interface HelpButtonProps {
  /** A page id; an id without a help page of its own opens the general help. */
  readonly pageKey: string;
  readonly sectionLabel?: string | undefined;
}

export function HelpButton({ pageKey, sectionLabel }: HelpButtonProps) {
  const openHelp = useAppStore((s) => s.openHelp);
  const label = `مساعدة: ${sectionLabel ?? ''}`;
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={() => void openHelp(helpFileFor(pageKey))}
      className="no-print inline-flex h-7 w-7 shrink-0 items-center justify-center rounded-full border border-gray-300 bg-white text-sm font-bold text-gray-600 hover:bg-gray-100"
    >
      ؟
    </button>
  );
}
