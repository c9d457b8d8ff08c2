/*
 * A customer's carried credit, read over all of his completed visits (not
 * only the store's day). The answer of a read that was overtaken by other
 * inputs, or that arrives after the screen has gone, is dropped. A failed
 * read is reported, never taken for a balance of 0.
 */
import { useEffect, useState } from 'react';
import { completedVisitsOf, holdsCredit } from '../store/checkoutActions.ts';
import { availableCredit } from '../store/credit.ts';
import { useAppStore } from '../store/index.ts';
import { errorText } from '../shell/kit/errorText.ts';

export type CreditRead =
  | { readonly kind: 'none' }
  | { readonly kind: 'loading' }
  | { readonly kind: 'ready'; readonly amount: number }
  | { readonly kind: 'failed'; readonly error: string };

const none: CreditRead = { kind: 'none' };

export const loadFailureText = (error: string): string => `تعذّر تحميل البيانات: ${error}`;

/** The credit as a figure: 0 until known; the walk-in customer and nobody hold none. */
export const creditAmount = (read: CreditRead): number => (read.kind === 'ready' ? read.amount : 0);

/**
 * `excludedId` leaves one visit's own movement out (the one being checked
 * out); `enabled` false reads nothing. `refreshKey` asks for a fresh read.
 */
export function useCustomerCredit(
  customerId: unknown,
  excludedId: string | null,
  enabled = true,
  refreshKey: unknown = null,
): CreditRead {
  const adapter = useAppStore((s) => s.adapter);
  const wanted = enabled && holdsCredit(customerId);
  const key = wanted ? `${String(customerId)}|${excludedId ?? ''}|${String(refreshKey)}` : '';
  const [answer, setAnswer] = useState<{ key: string; read: CreditRead }>({ key: '', read: none });

  useEffect(() => {
    if (!wanted || typeof customerId !== 'string') return;
    let live = true;
    completedVisitsOf(adapter, customerId).then(
      (visits) => live && setAnswer({ key, read: { kind: 'ready', amount: availableCredit(visits, customerId, excludedId) } }),
      (error: unknown) => live && setAnswer({ key, read: { kind: 'failed', error: errorText(error) } }),
    );
    return () => {
      live = false;
    };
  }, [adapter, customerId, excludedId, key, wanted]);

  if (!wanted) return none;
  return answer.key === key ? answer.read : { kind: 'loading' };
}
