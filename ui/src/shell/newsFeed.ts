/*
 * The maker's news feed: where it lives, what a feed document may hold, and
 * the one normalisation every reader goes through. A feed is remote input:
 * its texts are shown as plain text only, and a link counts only when it is
 * an http or https address, since links end up at the system's opener.
 */

import { makerSite } from './makerSite.ts';

export const newsFeedUrl = `${makerSite}/latestnews/news.json`;
export const newsPageUrl = `${makerSite}/latestnews/`;

export const newsTags = ['update', 'offer', 'product', 'news'] as const;
export type NewsTag = (typeof newsTags)[number];

export interface NewsItem {
  readonly id: string;
  readonly date: string;
  readonly tag: NewsTag;
  readonly title: string;
  readonly body: string;
  readonly link?: string;
}

export interface NewsFeed {
  readonly version: number;
  readonly updated_at: string;
  readonly items: readonly NewsItem[];
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const textOrEmpty = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The address when it is an absolute http(s) URL, else nothing. */
export function webLinkOrNothing(value: unknown): string | undefined {
  if (typeof value !== 'string' || value.trim() === '') return undefined;
  try {
    const { protocol } = new URL(value.trim());
    return protocol === 'http:' || protocol === 'https:' ? value.trim() : undefined;
  } catch {
    return undefined;
  }
}

function feedVersion(value: unknown): number | null {
  // Number() reads null, booleans and blank text as numbers; only a number or a numeric text counts.
  if (typeof value !== 'number' && (typeof value !== 'string' || value.trim() === '')) return null;
  const version = Number(value);
  return Number.isFinite(version) ? version : null;
}

/** The feed normalised, or null when the value is no feed at all. */
export function parseNewsFeed(value: unknown): NewsFeed | null {
  if (!isObject(value) || !Array.isArray(value.items)) return null;
  const version = feedVersion(value.version);
  if (version === null) return null;
  const items: NewsItem[] = [];
  for (const raw of value.items) {
    if (!isObject(raw)) continue;
    const title = textOrEmpty(raw.title).trim();
    if (title === '') continue;
    const id = textOrEmpty(raw.id);
    const tag = newsTags.find((known) => known === raw.tag) ?? 'news';
    const link = webLinkOrNothing(raw.link);
    items.push({
      id: id === '' ? `item-${items.length}` : id,
      date: textOrEmpty(raw.date),
      tag,
      title,
      body: textOrEmpty(raw.body),
      ...(link === undefined ? {} : { link }),
    });
  }
  return { version, updated_at: textOrEmpty(value.updated_at), items };
}

/** Fetches the feed past every cache; any failure gives null. */
export async function fetchNewsFeed(feedUrl: string = newsFeedUrl): Promise<NewsFeed | null> {
  try {
    const response = await fetch(`${feedUrl}?t=${Date.now()}`, { cache: 'no-store' });
    if (!response.ok) return null;
    return parseNewsFeed(await response.json());
  } catch {
    return null;
  }
}
