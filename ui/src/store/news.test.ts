/*
 * The store's news over the real host and a loopback feed, on a fake clock.
 */
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { fetchNewsFeed } from '../shell/newsFeed.ts';
import { type NewsFixture, startNewsFixture } from '../shell/newsFixtureServer.ts';
import { newsFetchInterval } from './news.ts';
import { useRealHost } from './testHost.ts';

const host = useRealHost();
const start = Date.parse('2026-03-01T08:00:00.000Z');
const feed = (version: number | string, title = 'خبر') => ({ version, updated_at: '2026-03-01', items: [{ title }] });

let site: NewsFixture;
beforeAll(async () => {
  site = await startNewsFixture();
});
afterAll(() => site.close());
beforeEach(async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(start);
  site.requests.length = 0;
  await host.adapter.initialize();
});
afterEach(() => {
  vi.useRealTimers();
});

const newsStore = () => host.store({ fetchNewsFeed: () => fetchNewsFeed(site.feedUrl) });

describe('fetchNews', () => {
  it('asks at most every six hours, failed attempts included, unless forced', async () => {
    const store = newsStore();
    const steps: [string, number, boolean, number, boolean, boolean][] = [
      // name, time after start, forced, answer status, result, asked
      ['first start', 0, false, 200, true, true],
      ['just before six hours', newsFetchInterval - 1, false, 200, false, false],
      ['forced', newsFetchInterval - 1, true, 500, false, true],
      ['six hours after the failed attempt, not yet', 2 * newsFetchInterval - 2, false, 200, false, false],
      ['six hours after the failed attempt', 2 * newsFetchInterval - 1, false, 200, true, true],
    ];
    for (const [name, after, force, status, result, asked] of steps) {
      vi.setSystemTime(start + after);
      site.answer(status, feed(1));
      const requests = site.requests.length;
      expect(await store.getState().fetchNews(force), name).toBe(result);
      expect(site.requests.length - requests, name).toBe(asked ? 1 : 0);
      if (asked) expect(await host.adapter.getSetting('news_last_fetch'), name).toBe(String(start + after));
    }
  });

  it('keeps the cached items when the site refuses or sends no feed', async () => {
    const store = newsStore();
    site.answer(200, feed(2, 'قديم'));
    expect(await store.getState().fetchNews(true)).toBe(true);
    const cache = await host.adapter.getSetting('news_cache');
    for (const [status, body] of [
      [200, feed('abc', 'جديد')],
      [503, feed(9, 'جديد')],
    ] as const) {
      site.answer(status, body);
      expect(await store.getState().fetchNews(true)).toBe(false);
      expect(store.getState().newsItems.map((item) => item.title)).toEqual(['قديم']);
      expect(await host.adapter.getSetting('news_cache')).toBe(cache);
    }
  });
});

describe('the unread mark', () => {
  it('follows the feed version against the version seen, across starts', async () => {
    const store = newsStore();
    site.answer(200, feed(2));
    await store.getState().fetchNews();
    expect(store.getState()).toMatchObject({ newsUnread: true, newsUpdatedAt: '2026-03-01' });

    store.getState().openNews();
    expect(store.getState().newsOpen).toBe(true);
    await vi.waitFor(async () => expect(await host.adapter.getSetting('news_seen_version')).toBe('2'));
    expect(store.getState().newsUnread).toBe(false);

    const next = newsStore();
    await next.getState().loadNewsCache();
    expect(next.getState()).toMatchObject({ newsUnread: false, newsItems: [expect.objectContaining({ title: 'خبر' })] });

    vi.setSystemTime(start + newsFetchInterval);
    site.answer(200, feed(3));
    expect(await next.getState().fetchNews()).toBe(true);
    expect(next.getState().newsUnread).toBe(true);
  });

  it.each<[string, string | null]>([
    ['no cache', null],
    ['a damaged cache', '{"version":'],
  ])('goes off with %s and stays quiet at start', async (_, cache) => {
    if (cache !== null) await host.adapter.setSetting('news_cache', cache);
    const store = newsStore();
    store.setState({ newsUnread: true });
    await store.getState().markNewsRead();
    expect(store.getState().newsUnread).toBe(false);
    expect(await host.adapter.getSetting('news_seen_version')).toBeNull();
    await expect(newsStore().getState().loadNewsCache()).resolves.toBeUndefined();
  });
});
