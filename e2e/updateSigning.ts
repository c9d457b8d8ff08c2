/*
 * The tests' own update-signing key, in minisign's layout, and signatures
 * made with it. A program built with KAVELO_UPDATE_PUBKEY set to
 * `testUpdatePublicKey` installs what these sign; the maker's key never
 * leaves the maker.
 */
import { createHash, createPrivateKey, createPublicKey, sign } from 'node:crypto';

const seed = Buffer.alloc(32, 0x2a);
const keyId = Buffer.from('e2e-upd!', 'latin1');
const privateKey = createPrivateKey({
  key: Buffer.concat([Buffer.from('302e020100300506032b657004220420', 'hex'), seed]),
  format: 'der',
  type: 'pkcs8',
});
const publicRaw = Buffer.from(String(createPublicKey(privateKey).export({ format: 'jwk' }).x), 'base64url');

const b64 = (bytes: Buffer | string): string => Buffer.from(bytes).toString('base64');

/** The Base64 of the public key file, as the build setting takes it. */
export const testUpdatePublicKey = b64(
  `untrusted comment: minisign public key: E2E\n${b64(Buffer.concat([Buffer.from('Ed'), keyId, publicRaw]))}\n`,
);

/** The Base64 of a minisign signature file over `content` (prehashed form). */
export function signUpdate(content: Buffer): string {
  const signature = sign(null, createHash('blake2b512').update(content).digest(), privateKey);
  const comment = 'timestamp:0\tfile:kavelo-pro';
  const global = sign(null, Buffer.concat([signature, Buffer.from(comment)]), privateKey);
  return b64(
    `untrusted comment: signature from the tests' key\n${b64(Buffer.concat([Buffer.from('ED'), keyId, signature]))}\n` +
      `trusted comment: ${comment}\n${b64(global)}\n`,
  );
}
