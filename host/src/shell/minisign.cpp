/*
 * Checks a downloaded file against a minisign signature and the configured public key. Key and
 * signature are each decoded twice: the outer Base64 yields a small text file, whose lines hold
 * further Base64. The file's own signature is checked first, then the global signature over the
 * trusted comment, and the first failing step returns its reason.
 */
#include "minisign.hpp"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include <sodium.h>

namespace kavelo {

namespace {

using Bytes = std::vector<unsigned char>;

// Line breaks are skipped; other characters outside the alphabet make the decoding fail, trailing
// ones too, because no end pointer is passed.
std::optional<Bytes> from_base64(const std::string& text) {
  // Rounded up so the result fits: 56 characters get 45 bytes of room for a 42-byte key, and
  // resize then trims to the decoded length.
  Bytes out(text.size() / 4 * 3 + 3);
  size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), "\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

// A final line break adds no empty line, so "a\nb\n" gives two lines, as the exact line counts
// checked by the callers require. Empty lines in between are kept, and a '\r' before the break is
// dropped.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

struct PublicKey {
  std::array<unsigned char, 8> id;
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key;
};

std::optional<PublicKey> read_public_key(const std::string& base64) {
  auto file = from_base64(base64);
  if (!file) return std::nullopt;
  auto lines = lines_of(std::string(file->begin(), file->end()));
  if (lines.size() != 2 || !starts_with(lines[0], "untrusted comment:")) return std::nullopt;
  auto raw = from_base64(lines[1]);
  // 42 bytes are 2 of algorithm, 8 of key id and 32 of key, which fixes the offsets 2 and 10 used
  // below.
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') return std::nullopt;
  PublicKey k;
  std::memcpy(k.id.data(), raw->data() + 2, 8);
  std::memcpy(k.key.data(), raw->data() + 10, 32);
  return k;
}

// Loads the file into memory in one piece, because the plain "Ed" signature is verified over the
// whole message at once.
std::optional<Bytes> read_whole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

std::optional<std::array<unsigned char, crypto_generichash_BYTES_MAX>> blake2b_512(
    const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<char> block(1 << 16);
  // The last block is usually short: read() then fails, but gcount() still tells how much arrived.
  // A file of 70000 bytes is hashed as 65536 and then 4464; the next read gets 0 and ends the
  // loop.
  while (in.read(block.data(), block.size()) || in.gcount() > 0)
    crypto_generichash_update(&state, reinterpret_cast<unsigned char*>(block.data()), in.gcount());
  if (in.bad()) return std::nullopt;
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest;
  crypto_generichash_final(&state, digest.data(), digest.size());
  return digest;
}

}  // namespace

std::optional<std::string> verify_minisign(const std::string& public_key_base64,
                                           const std::string& signature_base64,
                                           const std::filesystem::path& file) {
  // sodium_init() may be called repeatedly: it returns 1 when already initialised, and only a
  // negative value is a failure.
  if (sodium_init() < 0) return "the signature library could not start";
  auto key = read_public_key(public_key_base64);
  if (!key) return "the configured public key is not a minisign public key";

  auto sig_file = from_base64(signature_base64);
  if (!sig_file) return "the signature is not Base64";
  auto lines = lines_of(std::string(sig_file->begin(), sig_file->end()));
  if (lines.size() != 4 || !starts_with(lines[0], "untrusted comment:") ||
      !starts_with(lines[2], "trusted comment: "))
    return "the signature is not a minisign signature";
  auto sig = from_base64(lines[1]);
  auto global = from_base64(lines[3]);
  // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature. The sizes are checked before the
  // fixed offsets are read.
  if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES)
    return "the signature is not a minisign signature";
  bool prehashed = (*sig)[0] == 'E' && (*sig)[1] == 'D';
  if (!prehashed && !((*sig)[0] == 'E' && (*sig)[1] == 'd')) return "the signature's algorithm is not supported";
  // Comparing ids first gives a clearer reason than a failed verification, and spares reading the
  // package.
  if (std::memcmp(sig->data() + 2, key->id.data(), 8) != 0)
    return "the package is signed with another key than the configured one";
  const unsigned char* signature = sig->data() + 10;

  int verified;
  if (prehashed) {
    auto digest = blake2b_512(file);
    if (!digest) return "the downloaded package cannot be read";
    verified = crypto_sign_verify_detached(signature, digest->data(), digest->size(), key->key.data());
  } else {
    auto data = read_whole(file);
    if (!data) return "the downloaded package cannot be read";
    verified = crypto_sign_verify_detached(signature, data->data(), data->size(), key->key.data());
  }
  if (verified != 0) return "the package's signature does not verify";

  std::string comment = lines[2].substr(std::strlen("trusted comment: "));
  // Rebuilds the signed message: the 64 raw signature bytes, then the comment without its "trusted
  // comment: " prefix or line ending.
  Bytes signed_comment(signature, signature + crypto_sign_BYTES);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(), key->key.data()) !=
      0)
    return "the signature's trusted comment does not verify";
  return std::nullopt;
}

}  // namespace kavelo
