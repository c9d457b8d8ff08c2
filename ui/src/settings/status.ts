/* What the settings cards hand to the page's status line. */
export type StatusKind = 'ok' | 'err';
export type ShowStatus = (kind: StatusKind, text: string) => void;
