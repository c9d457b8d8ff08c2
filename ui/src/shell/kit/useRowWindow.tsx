/*
 * A list drawn a window at a time: the first rows, and a button that draws
 * the next ones. Only drawing is bounded; whatever a page totals it totals
 * over every row it holds. The window starts again from the top whenever
 * `from` changes (another filter, another period, another record).
 */
import { useState, type ReactNode } from 'react';
import { secondaryButton } from './buttons.ts';

export const windowRows = 50;

export interface RowWindow<T> {
  readonly shown: readonly T[];
  /** The button that draws the next rows; null once every row is drawn. */
  readonly more: ReactNode;
}

export function MoreButton({ onMore }: { readonly onMore: () => void }) {
  return (
    <div className="no-print mt-3 text-center">
      <button type="button" className={secondaryButton} data-testid="show-more" onClick={onMore}>
        عرض المزيد
      </button>
    </div>
  );
}

/**
 * How many rows a window holds, and what draws the next ones: the count
 * starts again from one window of `size` rows whenever `from` changes. For a
 * list read a window at a time as well as for one held whole.
 */
export function useWindowCount(from = '', size = windowRows): [count: number, drawMore: () => void] {
  const [drawn, setDrawn] = useState({ from, count: size });
  const count = drawn.from === from ? drawn.count : size;
  if (drawn.from !== from) setDrawn({ from, count });
  return [count, () => setDrawn({ from, count: count + size })];
}

export function useRowWindow<T>(rows: readonly T[], from = '', size = windowRows): RowWindow<T> {
  const [count, drawMore] = useWindowCount(from, size);
  return {
    shown: rows.length > count ? rows.slice(0, count) : rows,
    more: rows.length > count ? <MoreButton onMore={drawMore} /> : null,
  };
}
