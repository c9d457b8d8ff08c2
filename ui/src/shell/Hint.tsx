/* A small grey explanatory line under a field or section. */
import type { ReactNode } from 'react';

export function Hint({ children }: { readonly children?: ReactNode }) {
  return <p className="text-xs leading-relaxed text-gray-500">💡 {children}</p>;
}
