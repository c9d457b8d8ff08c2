/*
** Signature checks in minisign's format, with libsodium's Ed25519.
**
** Public key (what the configuration holds is the Base64 of this file):
**   untrusted comment: <text>
**   Base64("Ed" || key id (8) || Ed25519 public key (32))
** Signature file (the release document carries its Base64):
**   untrusted comment: <text>
**   Base64(algorithm (2) || key id (8) || signature (64))
**   trusted comment: <text>
**   Base64(global signature (64))
** Algorithm "ED" signs the BLAKE2b-512 of the file (what minisign writes),
** "Ed" the file itself. The global signature covers the signature followed
** by the trusted comment's text, so the comment cannot be swapped.
*/
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kavelo {

/* Nothing when the file verifies; otherwise why it does not. */
std::optional<std::string> verify_minisign(const std::string& public_key_base64,
                                           const std::string& signature_base64,
                                           const std::filesystem::path& file);

}  // namespace kavelo
