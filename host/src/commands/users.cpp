/*
** get_device_code and reset_owner_pin: the owner-PIN reset with a recovery
** code issued by the maker.
**
** A recovery code is base64url(payload) "." base64url(signature), the
** payload "recover|device|pin|YYYY-MM-DD|free" signed with the maker's
** Ed25519 key; the public half is built into the program.
**
** Invariants:
** - The device code lives in a file of the application-data folder, never
**   in the database, so restoring a backup cannot change it. It is made
**   once from random bytes and published atomically (a temporary file hard
**   linked into place), so two first calls can never show different codes.
** - Checks run in a fixed order and the first that fails is the answer;
**   nothing is written unless every check passed. A date that is not a
**   strict calendar date never passes the expiry check.
** - No PIN is ever stored in the clear: a PIN field that is not already a
**   PIN hash is stored as its hash, made exactly as the interface makes it
**   (same prefix, a NUL, the PIN's UTF-8 bytes, SHA-256, lower-case hex).
** - The answer never carries the PIN.
** - A PIN that another active account already signs in with is refused:
**   PINs stay unique among active accounts.
** - The whole reset runs under the database lock.
*/
#include "commands/users.hpp"

#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sodium.h>

#include "commands/file_io.hpp"
#include "db/statement.hpp"
#include "lib/utf8.hpp"
#include "lib/fault_text.hpp"

namespace kavelo {

namespace {

namespace fs = std::filesystem;

bool crypto_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

constexpr const char* kCryptoUnavailable = "تعذّر تهيئة مكتبة التشفير";

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

/* Strict URL-safe Base64 without padding: any other character, a padding
** sign or non-zero unused bits fail. */
std::optional<std::string> decode_base64url(std::string_view part) {
  std::string out(part.size() * 3 / 4 + 1, '\0');
  size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), part.data(),
                        part.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

std::optional<std::chrono::sys_days> parse_ymd(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t n) -> std::optional<unsigned> {
    unsigned v = 0;
    for (size_t i = from; i < from + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
      v = v * 10 + unsigned(s[i] - '0');
    }
    return v;
  };
  auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d) return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year(int(*y)), std::chrono::month(*m),
                                  std::chrono::day(*d)};
  if (!ymd.ok()) return std::nullopt;
  return std::chrono::sys_days(ymd);
}

bool is_pin_hash(std::string_view v) {
  if (v.size() != 64) return false;
  for (char c : v)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string hash_pin(std::string_view pin) {
  std::string text = std::string(KAVELO_PIN_HASH_PREFIX) + '\0' + std::string(pin);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

/* Crockford's Base32 letters: no I, L, O or U, so the code reads aloud and
** types without look-alikes. Four groups of four: 80 random bits. */
constexpr std::string_view kDeviceAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr size_t kDeviceCodeSize = 19;

bool is_dash_position(size_t i) { return i % 5 == 4; }

bool is_device_code(std::string_view s) {
  if (s.size() != kDeviceCodeSize) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (is_dash_position(i) ? s[i] != '-' : kDeviceAlphabet.find(s[i]) == std::string_view::npos)
      return false;
  return true;
}

std::string new_device_code() {
  std::string code(kDeviceCodeSize, '-');
  for (size_t i = 0; i < code.size(); ++i)
    if (!is_dash_position(i))
      code[i] = kDeviceAlphabet[randombytes_uniform(uint32_t(kDeviceAlphabet.size()))];
  return code;
}

std::string random_suffix() {
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

bool is_missing(const std::error_code& ec) { return ec == std::errc::no_such_file_or_directory; }

constexpr const char* kNoOwner = "لا يوجد مستخدم مدير لتعيين رقم السر له";

/* The id of the account a reset writes to, if there is one. */
std::variant<std::optional<std::string>, std::string> oldest_active_owner(sqlite3* db) {
  Statement st(db,
               "SELECT id FROM users WHERE role = 'owner' AND is_active = 1 "
               "ORDER BY created_at ASC LIMIT 1");
  if (!st.prepared()) return st.error();
  int rc = st.step();
  if (rc == SQLITE_ROW) return std::optional<std::string>(st.text(0));
  if (rc != SQLITE_DONE) return st.error();
  return std::optional<std::string>();
}

/* Sign-in opens the first account whose PIN matches, so a PIN shared with
** another active account would open the wrong one. Another account holds
** it when its stored value is the same hash, or a legacy plain PIN whose
** hash that is. */
std::variant<bool, std::string> pin_taken_by_another(sqlite3* db, const std::string& owner_id,
                                                     const std::string& stored) {
  Statement st(db, "SELECT pin_hash FROM users WHERE is_active = 1 AND id <> ?1");
  if (!st.prepared() || st.bind_text(1, owner_id) != SQLITE_OK) return st.error();
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    const std::string other = st.text(0);
    if (other.empty()) continue;
    if (other == stored || (!is_pin_hash(other) && hash_pin(other) == stored)) return true;
  }
  if (rc != SQLITE_DONE) return st.error();
  return false;
}

CommandResult run_get_device_code(ArgReader& a) {
  AppHandle* app = a.app();
  if (a.failed()) return CommandResult::failure(a.failure());
  auto code = device_code(*app);
  if (auto* e = std::get_if<std::string>(&code)) return CommandResult::failure(*e);
  return CommandResult::text(std::get<DeviceCode>(code).value);
}

CommandResult run_reset_owner_pin(ArgReader& a) {
  DbState* db = a.db();
  const std::string* code = a.text("code");
  AppHandle* app = a.app();
  if (a.failed()) return CommandResult::failure(a.failure());
  return reset_owner_pin(*db, *app, *code, KAVELO_RECOVERY_PUBKEY);
}

}  // namespace

std::variant<PublicKey, std::string> parse_public_key_hex(std::string_view text) {
  std::string hex;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) hex += c;
  if (hex.size() != 2 * PublicKey().size())
    return "الطول " + std::to_string(hex.size()) + " والمطلوب 64 خانة ست عشرية";
  PublicKey key{};
  for (size_t i = 0; i < hex.size(); ++i) {
    char c = hex[i];
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (v < 0) return "خانة غير ست عشرية في الموضع " + std::to_string(i + 1);
    key[i / 2] = static_cast<unsigned char>(key[i / 2] << 4 | v);
  }
  return key;
}

std::optional<std::int64_t> days_between(std::string_view a, std::string_view b) {
  auto from = parse_ymd(a), to = parse_ymd(b);
  if (!from || !to) return std::nullopt;
  return (*to - *from).count();
}

std::string today_ymd() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char out[16];
  std::strftime(out, sizeof out, "%Y-%m-%d", &local);
  return out;
}

std::variant<RecoveredPin, std::string> verify_recovery_code(std::string_view code,
                                                             std::string_view device_code,
                                                             std::string_view today,
                                                             std::string_view key_text) {
  if (!crypto_ready()) return kCryptoUnavailable;
  std::string trimmed = trim_unicode_space(code);
  auto parts = split(trimmed, '.');
  if (parts.size() != 2) return "صيغة كود الاستعادة غير صحيحة";
  auto payload = decode_base64url(parts[0]);
  if (!payload) return "فشل فك ترميز الرسالة";
  auto signature = decode_base64url(parts[1]);
  if (!signature) return "فشل فك ترميز التوقيع";
  auto key = parse_public_key_hex(key_text);
  if (auto* reason = std::get_if<std::string>(&key)) return "مفتاح عام غير صالح: " + *reason;
  const PublicKey& pk = std::get<PublicKey>(key);
  if (crypto_core_ed25519_is_valid_point(pk.data()) != 1) return "المفتاح العام المضمّن غير صالح";
  if (signature->size() != crypto_sign_BYTES) return "طول التوقيع غير صحيح";
  // libsodium refuses a signature whose scalar is not below the group
  // order, so a malleated copy of a valid code never verifies.
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                  reinterpret_cast<const unsigned char*>(payload->data()),
                                  payload->size(), pk.data()) != 0)
    return "كود الاستعادة غير صالح أو مزوّر";
  if (!is_valid_utf8(*payload)) return "رسالة الكود غير صالحة";
  auto fields = split(*payload, '|');
  if (fields.size() != 5 || fields[0] != "recover") return "هذا ليس كود استعادة صالحاً";
  if (fields[1] != device_code) return "هذا الكود مخصّص لجهاز آخر";
  if (trim_unicode_space(fields[2]).empty()) return "رقم السر في الكود فارغ";
  auto days_left = days_between(today, fields[3]);
  if (!days_left || *days_left < 0) return "انتهت صلاحية هذا الكود";
  return RecoveredPin{std::string(fields[2])};
}

std::optional<std::string> apply_recovery_code(sqlite3* db, std::string_view code,
                                               std::string_view device_code, std::string_view today,
                                               std::string_view key_text) {
  auto verified = verify_recovery_code(code, device_code, today, key_text);
  if (auto* refusal = std::get_if<std::string>(&verified)) return *refusal;
  const std::string& pin = std::get<RecoveredPin>(verified).value;
  const std::string stored = is_pin_hash(pin) ? pin : hash_pin(pin);
  auto owner = oldest_active_owner(db);
  if (auto* e = std::get_if<std::string>(&owner)) return *e;
  const auto& owner_id = std::get<std::optional<std::string>>(owner);
  if (!owner_id) return kNoOwner;
  auto taken = pin_taken_by_another(db, *owner_id, stored);
  if (auto* e = std::get_if<std::string>(&taken)) return *e;
  if (std::get<bool>(taken)) return "رقم السر في الكود مستخدم لحساب نشط آخر";
  Statement st(db,
               "UPDATE users SET pin_hash = ?1, updated_at = datetime('now')\n"
               "WHERE id = (SELECT id FROM users WHERE role = 'owner' AND is_active = 1 "
               "ORDER BY created_at ASC LIMIT 1)");
  if (!st.prepared() || st.bind_text(1, stored) != SQLITE_OK || !run_statement(st))
    return st.error();
  if (sqlite3_changes(db) == 0) return kNoOwner;
  return std::nullopt;
}

std::variant<DeviceCode, std::string> device_code(const AppHandle& app) {
  auto dir = app.app_data_dir();
  if (!dir) return "تعذّر تحديد مجلد بيانات التطبيق";
  if (!crypto_ready()) return kCryptoUnavailable;
  const fs::path file = *dir / kDeviceIdFileName;
  std::error_code ec;
  // A second round only follows another process that published first, or
  // a damaged file that was just removed.
  for (int round = 0; round < 3; ++round) {
    auto stored = read_file_bytes(file, ec);
    if (stored && is_device_code(*stored)) return DeviceCode{*stored};
    if (!stored && !is_missing(ec)) return "تعذّر قراءة رمز الجهاز: " + file_fault_text(ec);
    if (stored) {
      fs::remove(file, ec);
      if (ec) return "تعذّر حفظ رمز الجهاز: " + file_fault_text(ec);
    }

    fs::create_directories(*dir, ec);
    if (ec) return "تعذّر حفظ رمز الجهاز: " + file_fault_text(ec);
    std::string fresh = new_device_code();
    const fs::path temp = *dir / (std::string(kDeviceIdFileName) + "." + random_suffix() + ".tmp");
    std::error_code ignored;
    if (!write_file_bytes(temp, fresh, ec)) {
      fs::remove(temp, ignored);
      return "تعذّر حفظ رمز الجهاز: " + file_fault_text(ec);
    }
    fs::create_hard_link(temp, file, ec);
    fs::remove(temp, ignored);
    if (!ec) return DeviceCode{std::move(fresh)};
    if (ec != std::errc::file_exists) return "تعذّر حفظ رمز الجهاز: " + file_fault_text(ec);
  }
  return "تعذّر حفظ رمز الجهاز";
}

CommandResult reset_owner_pin(DbState& db, const AppHandle& app, const std::string& code,
                              std::string_view key_text) {
  auto g = db.lock();
  auto device = device_code(app);
  if (auto* e = std::get_if<std::string>(&device)) return CommandResult::failure(*e);
  if (auto e = apply_recovery_code(g.db(), code, std::get<DeviceCode>(device).value, today_ymd(),
                                   key_text))
    return CommandResult::failure(*e);
  return CommandResult::nothing();
}

void add_user_commands(CommandTable& t) {
  t.emplace("get_device_code", CommandEntry{CommandMode::sync, run_get_device_code});
  t.emplace("reset_owner_pin", CommandEntry{CommandMode::sync, run_reset_owner_pin});
}

}  // namespace kavelo
