import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { fetchNewsFeed, parseNewsFeed } from './newsFeed.ts';
import { type NewsFixture, startNewsFixture } from './newsFixtureServer.ts';

describe('parseNewsFeed', () => {
  it.each<[string, unknown, number | null]>([
    ['a numeric version', { version: 4, items: [] }, 4],
    ['a version text holding a number', { version: ' 7 ', items: [] }, 7],
    ['a version text with letters', { version: 'v7', items: [] }, null],
    ['a blank version text', { version: ' ', items: [] }, null],
    ['a null version', { version: null, items: [] }, null],
    ['no version', { items: [] }, null],
    ['items that are no list', { version: 1, items: {} }, null],
    ['a list instead of a feed', [], null],
    ['null', null, null],
  ])('%s', (_, value, version) => {
    expect(parseNewsFeed(value)?.version ?? null).toBe(version);
  });

  it('keeps titled items in order, naming, tagging and linking them safely', () => {
    const feed = parseNewsFeed({
      version: 2,
      updated_at: '2026-01-01',
      items: [
        'not an item',
        { title: '  ', id: 'blank' },
        { title: ' عرض الشتاء ', tag: 'offer', date: '2026-01-01', body: 'خصم', link: 'https://tarnwick.com/a' },
        { id: 'x9', title: 'تحديث', tag: 'banner', link: 'javascript:alert(1)' },
        { title: 'منتج', tag: 'product', link: 'file:///etc/passwd' },
        { title: 'خبر', link: 'http://example.com/n' },
        { id: '', title: 'بلا رابط', link: 'not a url' },
      ],
    });
    expect(feed).toEqual({
      version: 2,
      updated_at: '2026-01-01',
      items: [
        { id: 'item-0', date: '2026-01-01', tag: 'offer', title: 'عرض الشتاء', body: 'خصم', link: 'https://tarnwick.com/a' },
        { id: 'x9', date: '', tag: 'news', title: 'تحديث', body: '' },
        { id: 'item-2', date: '', tag: 'product', title: 'منتج', body: '' },
        { id: 'item-3', date: '', tag: 'news', title: 'خبر', body: '', link: 'http://example.com/n' },
        { id: 'item-4', date: '', tag: 'news', title: 'بلا رابط', body: '' },
      ],
    });
  });
});

describe('fetchNewsFeed', () => {
  let site: NewsFixture;
  beforeAll(async () => {
    site = await startNewsFixture();
  });
  afterAll(() => site.close());

  it.each<[string, number, unknown, number | null]>([
    ['a feed', 200, { version: 3, items: [{ title: 'خبر' }] }, 3],
    ['a page that is not there', 404, '', null],
    ['a server error with a feed body', 500, { version: 3, items: [] }, null],
    ['a body that is no JSON', 200, '<html>', null],
    ['JSON that is no feed', 200, { version: 'x', items: [] }, null],
  ])('%s', async (_, status, body, version) => {
    site.answer(status, body);
    const before = Date.now();
    expect((await fetchNewsFeed(site.feedUrl))?.version ?? null).toBe(version);
    const stamp = Number(new URL(site.requests.at(-1) ?? '', site.feedUrl).searchParams.get('t'));
    expect(stamp).toBeGreaterThanOrEqual(before);
  });

  it('gives null when the site cannot be reached', async () => {
    expect(await fetchNewsFeed('http://127.0.0.1:1/latestnews/news.json')).toBeNull();
  });
});
