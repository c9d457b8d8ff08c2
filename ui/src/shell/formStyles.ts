/* Class lists shared by the dialogs' fields and buttons, so every form looks alike. */

export const fieldClass =
  'w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm focus:border-blue-500 focus:outline-none';

export const labelClass = 'mb-1 block text-sm font-bold text-slate-700';

export const primaryButtonClass =
  'rounded-lg bg-blue-600 px-4 py-2 text-sm font-bold text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50';

export const secondaryButtonClass =
  'rounded-lg border border-slate-300 bg-white px-4 py-2 text-sm hover:bg-slate-50 disabled:cursor-not-allowed disabled:opacity-50';

export const errorLineClass = 'rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700';
