/// <reference types="node" />
/*
 * Test support: a loopback web server that stands in for the maker's site.
 * It answers the feed path with whatever the test set last, and keeps the
 * address of every request it got.
 */
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';

export interface NewsFixture {
  /** The feed's address on this server. */
  readonly feedUrl: string;
  /** Request paths with their queries, oldest first. */
  readonly requests: string[];
  answer(status: number, body: unknown): void;
  close(): Promise<void>;
}

const feedPath = '/latestnews/news.json';

export async function startNewsFixture(): Promise<NewsFixture> {
  let status = 404;
  let body = '';
  const requests: string[] = [];
  const server = createServer((request, response) => {
    const url = request.url ?? '';
    requests.push(url);
    const served = url.split('?')[0] === feedPath;
    response.writeHead(served ? status : 404, { 'content-type': 'application/json' });
    response.end(served ? body : '');
  });
  await new Promise<void>((listening) => server.listen(0, '127.0.0.1', listening));
  const { port } = server.address() as AddressInfo;
  return {
    feedUrl: `http://127.0.0.1:${port}${feedPath}`,
    requests,
    answer(nextStatus, nextBody) {
      status = nextStatus;
      body = typeof nextBody === 'string' ? nextBody : JSON.stringify(nextBody);
    },
    close: () =>
      new Promise<void>((closed) => {
        server.close(() => closed());
        // fetch keeps connections alive; they would hold the close for seconds.
        server.closeAllConnections();
      }),
  };
}
