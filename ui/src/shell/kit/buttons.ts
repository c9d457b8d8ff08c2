/* Class lists of the buttons, so every screen's buttons look alike. */

export const primaryButton =
  'rounded-lg bg-blue-600 px-4 py-2 text-sm font-bold text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50';

export const secondaryButton =
  'rounded-lg border border-slate-300 bg-white px-4 py-2 text-sm hover:bg-slate-50 disabled:cursor-not-allowed disabled:opacity-50';

export const dangerButton =
  'rounded-lg bg-red-600 px-4 py-2 text-sm font-bold text-white hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-50';

/** The compact secondary of a card's or a row's own actions. */
export const smallButton = 'rounded-lg border border-slate-300 bg-white px-3 py-1 text-xs hover:bg-slate-100';

/** The bold secondary of the settings cards. */
export const plainButton =
  'rounded-lg border border-gray-300 bg-white px-3 py-1.5 text-sm font-bold text-slate-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50';

/** An emoji or sign standing alone as a row's button. */
export const iconButton = 'rounded px-1.5 py-0.5 text-sm hover:bg-gray-100 disabled:opacity-50';
