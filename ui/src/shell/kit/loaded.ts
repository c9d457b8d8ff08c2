/*
 * Where a page's read stands: still loading, answered, or failed with its
 * text. The rules that wait for a read take it as it is.
 */

export type Loaded<T> =
  | { readonly kind: 'loading' }
  | { readonly kind: 'done'; readonly value: T }
  | { readonly kind: 'failed'; readonly error: string };
