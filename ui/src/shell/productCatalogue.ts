/*
 * The maker's product catalogue: the document on its web site, its one
 * normalisation, the host-kept cache, and the built-in list for when
 * neither is there. Remote texts are shown as plain text; a remote address
 * counts only when it is http or https.
 */
import type { HostAccess } from '../storage/hostCommands.ts';
import { downloadPageUrl, makerSite } from './makerSite.ts';
import { webLinkOrNothing } from './newsFeed.ts';

export const productManifestUrl = `${makerSite}/ourproducts/products.json`;
export const productsPageUrl = `${makerSite}/ourproducts/`;
export const makerSiteUrl = `${makerSite}/`;

export const currentProductName = 'Kavelo Pro';
export const maxProducts = 30;
export const productFetchTimeoutMs = 8000;
const refreshDelayMs = 4000;

export const productBadges = ['new', 'coming', 'featured'] as const;
export type ProductBadge = (typeof productBadges)[number];
export const productBadgeLabels: Readonly<Record<ProductBadge, string>> = { new: 'جديد', coming: 'قريباً', featured: '★ مميز' };

export interface ProductEntry {
  readonly id: string;
  readonly nameAr: string;
  readonly nameEn: string;
  readonly desc: string;
  readonly icon?: string;
  readonly image?: string;
  readonly url?: string;
  readonly badge?: ProductBadge;
}

export interface ProductManifest {
  readonly version: number;
  readonly updatedAt?: string;
  readonly products: readonly ProductEntry[];
}

export interface ProductsCache {
  readonly fetchedAt: string;
  readonly manifest: ProductManifest;
}

export type CatalogueListing =
  | { readonly kind: 'shipped'; readonly products: readonly ProductEntry[] }
  | { readonly kind: 'cache' | 'live'; readonly fetchedAt: string; readonly updatedAt?: string; readonly products: readonly ProductEntry[] };

export const shippedProducts: readonly ProductEntry[] = [
  {
    id: 'kavelo-pro', nameAr: 'كافيلو برو', nameEn: 'Kavelo Pro', icon: '💈',
    desc: 'نظام إدارة صالونات الحلاقة المتكامل — التطبيق الذي تستخدمه الآن.', url: downloadPageUrl,
  },
  { id: 'kavelo-beauty', nameAr: 'كافيلو بيوتي', nameEn: 'Kavelo Beauty', icon: '💅', badge: 'coming',
    desc: 'إدارة صالونات التجميل النسائية: الحجوزات والخدمات والعاملات والحسابات.' },
  { id: 'tarnwick-clinic', nameAr: 'تارنويك كلينك', nameEn: 'Tarnwick Clinic', icon: '🩺', badge: 'coming',
    desc: 'مواعيد العيادات وملفات المراجعين والفواتير في مكان واحد.' },
  { id: 'tarnwick-store', nameAr: 'تارنويك ستور', nameEn: 'Tarnwick Store', icon: '🛒', badge: 'coming',
    desc: 'نقطة بيع ومخزون للمتاجر الصغيرة مع تقارير يومية.' },
];

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const trimmed = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

function parseEntry(raw: unknown): ProductEntry | null {
  if (!isObject(raw)) return null;
  const nameAr = trimmed(raw.nameAr);
  const nameEn = trimmed(raw.nameEn);
  if (nameAr === '' || nameEn === '') return null;
  const id = trimmed(raw.id);
  const icon = trimmed(raw.icon);
  const image = webLinkOrNothing(raw.image);
  const url = webLinkOrNothing(raw.url);
  const badge = productBadges.find((b) => b === raw.badge);
  return {
    id: id === '' ? nameEn.toLowerCase().replace(/\s+/g, '-') : id,
    nameAr,
    nameEn,
    desc: typeof raw.desc === 'string' ? raw.desc : '',
    ...(icon === '' ? {} : { icon }),
    ...(image === undefined ? {} : { image }),
    ...(url === undefined ? {} : { url }),
    ...(badge === undefined ? {} : { badge }),
  };
}

/** The catalogue normalised, or null when nothing in it can be shown. */
export function parseProductManifest(value: unknown): ProductManifest | null {
  if (!isObject(value) || !Array.isArray(value.products)) return null;
  const products: ProductEntry[] = [];
  for (const raw of value.products) {
    if (products.length === maxProducts) break;
    const entry = parseEntry(raw);
    if (entry !== null) products.push(entry);
  }
  if (products.length === 0) return null;
  const version = typeof value.version === 'number' && Number.isFinite(value.version) ? value.version : 1;
  return { version, ...(typeof value.updatedAt === 'string' ? { updatedAt: value.updatedAt } : {}), products };
}

/** Past every cache, given up after eight seconds; any failure gives null. */
export async function fetchProductManifest(url: string = productManifestUrl): Promise<ProductManifest | null> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), productFetchTimeoutMs);
  try {
    const response = await fetch(`${url}?t=${Date.now()}`, { cache: 'no-store', signal: abort.signal });
    if (!response.ok) return null;
    return parseProductManifest(await response.json());
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

/** An unreadable or invalid cache counts as none. */
export async function readProductsCache(host: HostAccess): Promise<ProductsCache | null> {
  if (!host.isDesktopShell) return null;
  try {
    const text = await host.commands.loadProductsCache();
    if (text === '') return null;
    const cache: unknown = JSON.parse(text);
    if (!isObject(cache) || typeof cache.fetchedAt !== 'string') return null;
    const manifest = parseProductManifest(cache.manifest);
    return manifest === null ? null : { fetchedAt: cache.fetchedAt, manifest };
  } catch {
    return null;
  }
}

export async function writeProductsCache(host: HostAccess, fetchedAt: string, manifest: ProductManifest): Promise<void> {
  if (!host.isDesktopShell) return;
  try {
    await host.commands.saveProductsCache(JSON.stringify({ fetchedAt, manifest }));
  } catch {
    // The next refresh writes it again.
  }
}

const listingOf = (kind: 'cache' | 'live', fetchedAt: string, manifest: ProductManifest): CatalogueListing => ({
  kind, fetchedAt, ...(manifest.updatedAt === undefined ? {} : { updatedAt: manifest.updatedAt }), products: manifest.products,
});

export async function loadCatalogue(host: HostAccess): Promise<CatalogueListing> {
  const cache = await readProductsCache(host);
  return cache === null ? { kind: 'shipped', products: shippedProducts } : listingOf('cache', cache.fetchedAt, cache.manifest);
}

export async function refreshCatalogue(host: HostAccess): Promise<CatalogueListing | null> {
  const manifest = await fetchProductManifest();
  if (manifest === null) return null;
  const fetchedAt = new Date().toISOString();
  await writeProductsCache(host, fetchedAt, manifest);
  return listingOf('live', fetchedAt, manifest);
}

/** Renews the cache a little after sign-in, without holding anything up. */
export function scheduleCatalogueRefresh(host: HostAccess): void {
  setTimeout(() => void refreshCatalogue(host), refreshDelayMs);
}

export function isCurrentProduct(nameEn: string): boolean {
  const name = nameEn.trim().toLowerCase();
  const current = currentProductName.toLowerCase();
  return name === current || name.startsWith(current);
}

/** "dd-mm-yyyy" in local time; a text that is no date-time comes back unchanged. */
export function formatDayMonthYear(text: string): string {
  if (text === '') return '';
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return text;
  const two = (n: number) => String(n).padStart(2, '0');
  return `${two(date.getDate())}-${two(date.getMonth() + 1)}-${date.getFullYear()}`;
}
