/*
 * Customer photos are shrunk and re-encoded in the page before they are
 * stored: they live inside the database, travel with every backup and
 * customer-list file, and a page of primary photos is held in memory.
 * Failures are errors whose message is an upper-case code; the photos
 * dialog words them.
 */

export const photoMaxSide = 640;
export const photoJpegQuality = 0.68;

export interface CompressedPhoto {
  /** The JPEG as Base64 text without a data-URL prefix: what is stored. */
  readonly base64: string;
  readonly mime: 'image/jpeg';
  readonly width: number;
  readonly height: number;
  /** The approximate size of the JPEG. */
  readonly bytes: number;
}

const jpegPrefix = 'data:image/jpeg;base64,';

/** The form in which a stored photo is shown. */
export function jpegDataUrl(base64: string): string {
  return `${jpegPrefix}${base64}`;
}

/** Scales down to fit a square of `max`; never enlarges. */
export function fitWithin(width: number, height: number, max: number): { width: number; height: number } {
  if (width <= max && height <= max) return { width, height };
  const factor = max / Math.max(width, height);
  return { width: Math.round(width * factor), height: Math.round(height * factor) };
}

export function readFileAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () =>
      typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error('READ_FAILED'));
    reader.onerror = () => reject(new Error('READ_FAILED'));
    reader.readAsDataURL(file);
  });
}

function decodeImage(dataUrl: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    // An image without a size of its own (some SVGs) would draw nothing.
    image.onload = () =>
      image.naturalWidth > 0 && image.naturalHeight > 0 ? resolve(image) : reject(new Error('IMAGE_DECODE_FAILED'));
    image.onerror = () => reject(new Error('IMAGE_DECODE_FAILED'));
    image.src = dataUrl;
  });
}

function drawAsJpeg(image: HTMLImageElement): CompressedPhoto {
  const { width, height } = fitWithin(image.naturalWidth, image.naturalHeight, photoMaxSide);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('NO_CANVAS_CTX');
  // JPEG has no transparency: transparent parts become white, not black.
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  context.drawImage(image, 0, 0, width, height);
  const url = canvas.toDataURL('image/jpeg', photoJpegQuality);
  // A surface the engine cannot encode answers another type or "data:,".
  if (!url.startsWith(jpegPrefix) || url.length === jpegPrefix.length) throw new Error('COMPRESS_FAILED');
  const base64 = url.slice(jpegPrefix.length);
  return { base64, mime: 'image/jpeg', width, height, bytes: Math.round(base64.length * 0.75) };
}

export async function encodeJpegPhoto(dataUrl: string): Promise<CompressedPhoto> {
  const image = await decodeImage(dataUrl);
  try {
    return drawAsJpeg(image);
  } catch (error) {
    const message = error instanceof Error ? error.message : '';
    throw new Error(message === '' ? 'COMPRESS_FAILED' : message, { cause: error });
  }
}

export async function compressPhotoFile(file: File): Promise<CompressedPhoto> {
  if (!file.type.startsWith('image/')) throw new Error('NOT_AN_IMAGE');
  return encodeJpegPhoto(await readFileAsDataUrl(file));
}

export const photoLimitText = 'لا يمكن إضافة أكثر من 6 صور للزبون الواحد.';

/** What a failed photo shows, and whether the files after it are still tried. */
export function photoAddFailure(error: unknown): { text: string; stop: boolean } {
  const code = error instanceof Error ? error.message : String(error);
  switch (code) {
    case 'PHOTO_LIMIT_REACHED':
      return { text: photoLimitText, stop: true };
    case 'NOT_AN_IMAGE':
      return { text: 'الملف المختار ليس صورة.', stop: false };
    case 'IMAGE_DECODE_FAILED':
    case 'COMPRESS_FAILED':
      return { text: 'تعذّرت معالجة إحدى الصور، تم تخطّيها.', stop: false };
    default:
      return { text: 'تعذّرت إضافة إحدى الصور.', stop: false };
  }
}
