/*
 * The news mark and dialog. The last feed fetched is cached in a setting, so
 * the items show at once on the next start and without a network. Fetches are
 * spaced at least six hours apart, counting failed attempts, so an
 * unreachable site is not asked on every start. Nothing here fails its
 * caller: the news is never worth an error.
 */
import { type NewsFeed, parseNewsFeed } from '../shell/newsFeed.ts';
import type { StorageAdapter } from '../storage/storageAdapter.ts';
import type { StoreContext } from './appStore.ts';
import type { NewsSlice } from './sliceTypes.ts';

export const newsFetchInterval = 21_600_000;

/** A stored count or time; missing or unreadable counts as 0. */
export function storedNumber(value: string | null): number {
  const number = Number(value ?? 0);
  return Number.isFinite(number) ? number : 0;
}

async function cachedFeed(adapter: StorageAdapter): Promise<NewsFeed | null> {
  const text = await adapter.getSetting('news_cache');
  if (!text) return null;
  return parseNewsFeed(JSON.parse(text));
}

export function createNewsSlice({ set, get, env }: StoreContext): NewsSlice {
  const show = async (feed: NewsFeed): Promise<void> => {
    const seen = storedNumber(await get().adapter.getSetting('news_seen_version'));
    set({ newsItems: feed.items, newsUpdatedAt: feed.updated_at, newsUnread: feed.version > seen });
  };

  return {
    newsItems: [],
    newsUpdatedAt: '',
    newsUnread: false,
    newsOpen: false,

    async loadNewsCache() {
      try {
        const feed = await cachedFeed(get().adapter);
        if (feed !== null) await show(feed);
      } catch {
        // A damaged cache is replaced by the next fetch.
      }
    },

    async fetchNews(force = false) {
      try {
        const { adapter } = get();
        if (!force) {
          const last = storedNumber(await adapter.getSetting('news_last_fetch'));
          if (Date.now() - last < newsFetchInterval) return false;
        }
        const feed = await env.fetchNewsFeed();
        await adapter.setSetting('news_last_fetch', String(Date.now()));
        if (feed === null) return false;
        await adapter.setSetting('news_cache', JSON.stringify(feed));
        await show(feed);
        return true;
      } catch {
        return false;
      }
    },

    openNews() {
      set({ newsOpen: true });
      void get().markNewsRead();
      void get().fetchNews();
    },

    async markNewsRead() {
      try {
        const { adapter } = get();
        const feed = await cachedFeed(adapter);
        if (feed !== null) await adapter.setSetting('news_seen_version', String(feed.version));
      } catch {
        // The mark goes off all the same.
      } finally {
        set({ newsUnread: false });
      }
    },

    closeNews() {
      set({ newsOpen: false });
    },
  };
}
