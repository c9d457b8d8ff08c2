// The owner-PIN reset with a recovery code, and the device code it names.
// Codes are signed here with a key pair of the tests' own.
#include <cctype>
#include <cstring>
#include <fstream>
#include <regex>

#include <sodium.h>

#include "collection_support.hpp"
#include "commands/file_io.hpp"
#include "commands/users.hpp"

using namespace kavelo;
using namespace kavelo::testing;

namespace {

// An Ed25519 pair derived from one repeated byte, so the keys and the codes signed with them are
// the same on every run.
class TestKey {
 public:
  explicit TestKey(unsigned char seed_byte) {
    EXPECT_GE(sodium_init(), 0);
    unsigned char seed[crypto_sign_SEEDBYTES];
    std::memset(seed, seed_byte, sizeof seed);
    crypto_sign_seed_keypair(pk_, sk_, seed);
  }
  std::string hex() const {
    // Two digits per byte plus the NUL that sodium_bin2hex writes: 65 characters for the 32-byte
    // key, of which 64 are returned.
    char out[sizeof pk_ * 2 + 1];
    sodium_bin2hex(out, sizeof out, pk_, sizeof pk_);
    return out;
  }
  std::string sign(std::string_view payload) const {
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), sk_);
    return sig;
  }

 private:
  unsigned char pk_[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk_[crypto_sign_SECRETKEYBYTES];
};

// The tests pass kMaker's public key as the one to verify with, so its codes are genuine and
// kStranger's are well formed but signed by the wrong key.
const TestKey kMaker(7), kStranger(9);

std::string b64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  // Base64 text holds no NUL, so strlen finds its end and the terminator counted by the length
  // macro is dropped.
  out.resize(std::strlen(out.c_str()));
  return out;
}

// Takes the signature separately so that a test can join a payload to a signature that is too
// short, too long, altered or made for another text. The dot is outside the URL-safe alphabet, so
// it cannot occur inside a part.
std::string code_of(std::string_view payload, std::string_view signature) {
  return b64(payload) + "." + b64(signature);
}

std::string signed_code(std::string_view payload, const TestKey& key = kMaker) {
  return code_of(payload, key.sign(payload));
}

/* The same signature with the group order added to its scalar: the same
** point equation holds, so only a canonical-scalar check refuses it. */
std::string malleated(const std::string& original) {
  std::string sig = original;
  static const unsigned char order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                          0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                          0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
  unsigned carry = 0;
  // The scalar is the second half of the 64-byte signature, least significant byte first, so the
  // addition runs upwards from byte 32 and passes its carry on.
  for (int i = 0; i < 32; ++i) {
    unsigned sum = static_cast<unsigned char>(sig[32 + i]) + order[i] + carry;
    sig[32 + i] = static_cast<char>(sum & 0xff);
    carry = sum >> 8;
  }
  // The reduction takes a 64-byte number, so the scalar fills the low half and the rest stays
  // zero.
  unsigned char wide[64] = {}, reduced[32];
  std::memcpy(wide, sig.data() + 32, 32);
  crypto_core_ed25519_scalar_reduce(reduced, wide);
  // These two checks guard the helper itself: the sum must fit in 32 bytes and must reduce to the
  // original scalar. Otherwise the code would be refused merely for being wrong, and the canonical
  // check would go untested.
  EXPECT_EQ(carry, 0u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reduced), 32), std::string(original.data() + 32, 32));
  return sig;
}

std::string expected_hash(const std::string& pin) {
  // Adding '\0' as a char puts a real NUL between prefix and PIN; as a string literal it would add
  // nothing. The hash call uses text.size(), so the NUL is hashed too.
  std::string text = std::string(KAVELO_PIN_HASH_PREFIX) + '\0' + pin;
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

constexpr const char* kDevice = "ABCD-EFGH-JKMN-PQRS";
constexpr const char* kToday = "2025-03-10";

// Five fields separated by bars: the word recover, the device, the PIN, the expiry date and a free
// note. Nothing is escaped, so a bar inside a field would change the field count.
std::string payload(const std::string& pin, const std::string& expiry, const std::string& device = kDevice) {
  return "recover|" + device + "|" + pin + "|" + expiry + "|issued by support";
}

// Folds both outcomes into one string so that a table row can hold either. The PIN: prefix keeps
// an accepted PIN from being mistaken for a refusal text.
std::string verify(const std::string& code, const std::string& key = kMaker.hex()) {
  auto r = verify_recovery_code(code, kDevice, kToday, key);
  if (auto* pin = std::get_if<RecoveredPin>(&r)) return "PIN:" + pin->value;
  return std::get<std::string>(r);
}

}  // namespace

// The rows follow the order of the checks: shape, message decoding, signature decoding, key,
// signature length, signature, text encoding, fields, device, PIN, expiry. Rows with several
// faults fix that order: a stranger's code for another device that has also expired is reported as
// forged, and an empty PIN is reported before a past expiry.
TEST(RecoveryCode, EachFaultIsRefusedWithTheTextOfTheFirstFailingCheck) {
  const std::string good = payload("4321", "2025-12-31");
  const std::string good_sig = kMaker.sign(good);
  // A correct signature part to follow the broken message parts, so that decoding the first part
  // is what fails.
  const std::string tail = "." + b64(good_sig);
  std::string hex_with_g = kMaker.hex();
  // Spoils the last of the 64 digits; the expected message counts positions from 1 and therefore
  // names 64.
  hex_with_g.back() = 'g';

  // An empty key stands for kMaker's. An expiry that is no strict calendar date, such as 2025-3-10
  // or 2025-02-30, is reported as expired and not as a separate fault, and a PIN made of blanks,
  // the no-break space included, counts as empty.
  struct Case {
    std::string code, key, expected;
  } cases[] = {
      {"", "", "صيغة كود الاستعادة غير صحيحة"},
      {b64(good), "", "صيغة كود الاستعادة غير صحيحة"},
      {code_of(good, good_sig) + ".x", "", "صيغة كود الاستعادة غير صحيحة"},
      {"YWI=" + tail, "", "فشل فك ترميز الرسالة"},        // padding
      {"YWJ" + tail, "", "فشل فك ترميز الرسالة"},         // non-zero unused bits
      {"YW+/" + tail, "", "فشل فك ترميز الرسالة"},        // standard alphabet
      {"YW\nI" + tail, "", "فشل فك ترميز الرسالة"},       // line break inside a part
      {b64(good) + ".!!", "", "فشل فك ترميز التوقيع"},
      {b64(good) + "." + b64(good_sig) + "=", "", "فشل فك ترميز التوقيع"},
      {code_of(good, good_sig), "abcd", "مفتاح عام غير صالح: الطول 4 والمطلوب 64 خانة ست عشرية"},
      {code_of(good, good_sig), hex_with_g, "مفتاح عام غير صالح: خانة غير ست عشرية في الموضع 64"},
      {code_of(good, good_sig), std::string(64, '0'), "المفتاح العام المضمّن غير صالح"},
      {code_of(good, good_sig.substr(0, 63)), "", "طول التوقيع غير صحيح"},
      {code_of(good, good_sig + "x"), "", "طول التوقيع غير صحيح"},
      {code_of(good, malleated(good_sig)), "", "كود الاستعادة غير صالح أو مزوّر"},
      {code_of(payload("4322", "2025-12-31"), good_sig), "", "كود الاستعادة غير صالح أو مزوّر"},
      {signed_code(good, kStranger), "", "كود الاستعادة غير صالح أو مزوّر"},
      {signed_code(payload("4321", "2020-01-01", "OTHER"), kStranger), "", "كود الاستعادة غير صالح أو مزوّر"},
      {signed_code("recover|" + std::string(kDevice) + "|\xff|2025-12-31|x"), "", "رسالة الكود غير صالحة"},
      {signed_code("recover|" + std::string(kDevice) + "|4321|2025-12-31"), "", "هذا ليس كود استعادة صالحاً"},
      {signed_code(good + "|extra"), "", "هذا ليس كود استعادة صالحاً"},
      {signed_code("Recover" + good.substr(7)), "", "هذا ليس كود استعادة صالحاً"},
      {signed_code(payload("4321", "2025-12-31", "ABCD-EFGH-JKMN-PQRT")), "", "هذا الكود مخصّص لجهاز آخر"},
      {signed_code(payload("", "bad", "OTHER")), "", "هذا الكود مخصّص لجهاز آخر"},
      {signed_code(payload("", "2025-12-31")), "", "رقم السر في الكود فارغ"},
      {signed_code(payload(" \t\u00a0", "2025-12-31")), "", "رقم السر في الكود فارغ"},
      {signed_code(payload("", "2020-01-01")), "", "رقم السر في الكود فارغ"},
      {signed_code(payload("4321", "2025-03-09")), "", "انتهت صلاحية هذا الكود"},
      {signed_code(payload("4321", "2025-3-10")), "", "انتهت صلاحية هذا الكود"},
      {signed_code(payload("4321", "2025-02-30")), "", "انتهت صلاحية هذا الكود"},
      {signed_code(payload("4321", "")), "", "انتهت صلاحية هذا الكود"},
      {signed_code(payload("4321", "never")), "", "انتهت صلاحية هذا الكود"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(verify(c.code, c.key.empty() ? kMaker.hex() : c.key), c.expected) << c.code;
}

TEST(RecoveryCode, AValidCodeGivesItsPinFieldUntrimmed) {
  std::string spaced_key = kMaker.hex();
  // Splits the 64 digits in the middle with a space, a line break and a tab; white space inside a
  // configured key must not matter.
  spaced_key.insert(32, " \n\t");
  std::string upper_key = kMaker.hex();
  for (char& ch : upper_key) ch = char(std::toupper(static_cast<unsigned char>(ch)));

  // Blanks around the whole code are dropped, but those inside the PIN field are part of the PIN.
  // The first row expires on kToday itself, so the last day still counts.
  struct Case {
    std::string code, key, expected;
  } cases[] = {
      {signed_code(payload("4321", kToday)), kMaker.hex(), "PIN:4321"},
      {signed_code(payload(" 12 34 ", "2999-12-31")), kMaker.hex(), "PIN: 12 34 "},
      {" \n" + signed_code(payload("4321", "2025-03-11")) + "\r\n\t", kMaker.hex(), "PIN:4321"},
      {signed_code(payload("4321", "2025-12-31")), spaced_key, "PIN:4321"},
      {signed_code(payload("4321", "2025-12-31")), upper_key, "PIN:4321"},
      {signed_code(payload("رمز", "2025-12-31")), kMaker.hex(), "PIN:رمز"},
  };
  for (const Case& c : cases) EXPECT_EQ(verify(c.code, c.key), c.expected) << c.code;
}

TEST(RecoveryCode, TheBuiltInKeyIsAUsableEd25519Key) {
  auto key = parse_public_key_hex(KAVELO_RECOVERY_PUBKEY);
  ASSERT_TRUE(std::holds_alternative<PublicKey>(key)) << std::get<std::string>(key);
  // Correct hex can still encode bytes that are no usable curve point, so the parsed key is also
  // checked as a point.
  EXPECT_EQ(crypto_core_ed25519_is_valid_point(std::get<PublicKey>(key).data()), 1);
}

TEST(RecoveryCode, DaysBetweenStrictCalendarDates) {
  // The count runs from a to b and is negative when b is earlier. 2024-02-28 to 2024-03-01 gives 2
  // because of the leap day. Either date being invalid empties the result, whether by calendar
  // (2025-02-29), layout (20250301), surrounding blanks, a sign or non-ASCII digits.
  struct Case {
    const char *a, *b;
    std::optional<std::int64_t> days;
  } cases[] = {
      {"2025-03-10", "2025-03-10", 0},   {"2025-03-10", "2025-03-09", -1},
      {"2024-02-28", "2024-03-01", 2},   {"2023-12-31", "2024-01-01", 1},
      {"2025-03-10", "2026-03-10", 365}, {"2025-02-29", "2025-03-10", std::nullopt},
      {"2025-03-10", "2025-13-01", std::nullopt}, {"2025-03-10", "2025-3-01", std::nullopt},
      {"2025-03-10", "20250301", std::nullopt},   {"2025-03-10", " 2025-03-01", std::nullopt},
      {"2025-03-10", "2025-03-01 ", std::nullopt}, {"2025-03-10", "+025-03-01", std::nullopt},
      {"2025-03-10", "٢٠٢٥-٠٣-٠١", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(days_between(c.a, c.b), c.days) << c.a << " " << c.b;
}

namespace {

/* A host with the schema, an application-data folder and some users. */
class UsersHost : public SchemaHost {
 public:
  UsersHost() {
    app.app_data = dir() / "app-data";
    // Each row rules out one wrong way to pick the account: reception was created first but is no
    // owner, gone is the oldest owner but inactive, and second is active but newer than first. The
    // value 'u' in updated_at makes any later write visible.
    raw_sql(db(),
            "INSERT INTO users (id, username, display_name, pin_hash, role, is_active, created_at, updated_at) VALUES"
            " ('reception', 'r', 'R', 'old-r', 'reception', 1, '2023-01-01T00:00:00Z', 'u'),"
            " ('gone', 'g', 'G', 'old-g', 'owner', 0, '2024-01-01T00:00:00Z', 'u'),"
            " ('first', 'f', 'F', 'old-f', 'owner', 1, '2024-01-02T00:00:00Z', 'u'),"
            " ('second', 's', 'S', 'old-s', 'owner', 1, '2024-01-03T00:00:00Z', 'u')");
  }
  // Asks the host for its own code, since a recovery code is refused on a device it does not name.
  // app_data must be set by then, and std::get throws if no code could be obtained.
  std::string device() { return std::get<DeviceCode>(device_code(app)).value; }
  std::string code_for(const std::string& pin, const std::string& expiry = "2999-12-31") {
    return signed_code(payload(pin, expiry, device()));
  }
  // Passes kMaker's key in place of the built-in one, so the tests can issue codes that verify.
  CommandResult reset(const std::string& code) { return reset_owner_pin(db(), app, code, kMaker.hex()); }
  std::string pins() {
    // Sorting by id keeps the text comparable between calls. updated_at is included so that a
    // write storing the same hash again would still show.
    return raw_value(db(), "SELECT group_concat(id || '=' || pin_hash || '@' || updated_at, ' ') FROM "
                           "(SELECT * FROM users ORDER BY id)");
  }
};

}  // namespace

TEST(ResetOwnerPin, OnlyTheOldestActiveOwnerGetsTheHashOfTheNewPin) {
  // A PIN field that is already a lowercase SHA-256 hex digest is stored as it stands. Sixty-four
  // capital A's have the same length but not that form, so they are hashed like any other PIN.
  struct Case {
    std::string pin, stored;
  } cases[] = {
      {"4321", expected_hash("4321")},
      {" 12 34 ", expected_hash(" 12 34 ")},
      {expected_hash("9999"), expected_hash("9999")},  // already a PIN hash
      {std::string(64, 'A'), expected_hash(std::string(64, 'A'))},
  };
  for (const Case& c : cases) {
    UsersHost host;
    CommandResult r = host.reset(host.code_for(c.pin));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r.value().is_null());
    EXPECT_EQ(raw_value(host.db(), "SELECT pin_hash FROM users WHERE id = 'first'"), c.stored);
    // The seeded hashes are 'old-' plus the username, so a count of 3 means that first alone has
    // changed.
    EXPECT_EQ(raw_value(host.db(), "SELECT count(*) FROM users WHERE pin_hash = 'old-' || username"), "3");
    EXPECT_TRUE(std::regex_match(raw_value(host.db(), "SELECT updated_at FROM users WHERE id = 'first'"),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  }
}

TEST(ResetOwnerPin, ACodeExpiringTodayIsAcceptedByTheLocalCalendar) {
  UsersHost host;
  // The expiry is today's date from today_ymd(), so this goes through the real clock, where the
  // RecoveryCode tests pass a fixed kToday.
  EXPECT_TRUE(host.reset(host.code_for("4321", today_ymd())).ok());
}

TEST(ResetOwnerPin, RefusalsAndAMissingOwnerChangeNothing) {
  UsersHost host;
  const std::string before = host.pins();
  // In order: no code at all by shape, an expired one, one for another device, and one for this
  // device signed by the wrong key.
  for (const std::string& code : {std::string("x"), host.code_for("4321", "2020-01-01"),
                                  signed_code(payload("4321", "2999-12-31", "ABCD-EFGH-JKMN-PQRS")),
                                  signed_code(payload("4321", "2999-12-31", host.device()), kStranger)})
    EXPECT_FALSE(host.reset(code).ok()) << code;
  EXPECT_EQ(host.pins(), before);

  // With both active owners switched off, even a genuine code finds no account to reset. The
  // snapshot is taken after this update, so it shows what the reset itself does.
  raw_sql(host.db(), "UPDATE users SET is_active = 0 WHERE role = 'owner'");
  const std::string inactive = host.pins();
  CommandResult r = host.reset(host.code_for("4321"));
  EXPECT_EQ(r.error(), "لا يوجد مستخدم مدير لتعيين رقم السر له");
  EXPECT_EQ(host.pins(), inactive);
}

TEST(ResetOwnerPin, APinAnotherActiveAccountSignsInWithIsRefusedBeforeAnyWrite) {
  // Stored values may be plain PINs or hashes, and so may the PIN in the code, so a clash must be
  // found in each combination. With old-r stored plain, both old-r and its hash are refused.
  // Inactive accounts and the owner being reset do not count.
  struct Case {
    std::string pin;
    bool refused;
  } cases[] = {
      {"old-r", true},                // another account's legacy plain PIN
      {expected_hash("old-r"), true}, // the same, carried as its hash
      {"old-s", true},                // the second active owner's
      {"7777", true},                 // stored hashed on another account
      {"old-g", false},               // only a deactivated account's
      {"old-f", false},               // the owner's own current PIN
  };
  for (const Case& c : cases) {
    UsersHost host;
    // Adds an active account with no PIN, which must not clash with the accepted PINs, and one
    // whose PIN is stored as a hash, which the 7777 row needs.
    raw_sql(host.db(), "INSERT INTO users (id, username, display_name, pin_hash, role, is_active, created_at, updated_at)"
                       " VALUES ('blank', 'b', 'B', '', 'custom', 1, '2024-02-01T00:00:00Z', 'u'),"
                       " ('hashed', 'h', 'H', '" + expected_hash("7777") + "', 'manager', 1, '2024-02-02T00:00:00Z', 'u')");
    const std::string before = host.pins();
    CommandResult r = host.reset(host.code_for(c.pin));
    if (c.refused) {
      ASSERT_FALSE(r.ok()) << c.pin;
      EXPECT_EQ(r.error(), "رقم السر في الكود مستخدم لحساب نشط آخر") << c.pin;
      EXPECT_EQ(host.pins(), before) << c.pin;
    } else {
      EXPECT_TRUE(r.ok()) << c.pin << ": " << r.error();
      // old-f was stored plain, so accepting it again still changes the row: the stored value
      // becomes its hash.
      EXPECT_EQ(raw_value(host.db(), "SELECT pin_hash FROM users WHERE id = 'first'"), expected_hash(c.pin));
    }
  }
}

TEST(ResetOwnerPin, WithoutTheUsersTableTheEngineMessageIsTheAnswer) {
  // HostFixture is used in place of UsersHost because it has no users table. The code is genuine
  // for this device, so verification passes and the database query is what fails.
  HostFixture host;
  host.app.app_data = host.dir() / "app-data";
  std::string device = std::get<DeviceCode>(device_code(host.app)).value;
  CommandResult r = reset_owner_pin(host.db(), host.app, signed_code(payload("4321", "2999-12-31", device)),
                                    kMaker.hex());
  EXPECT_EQ(r.error(), "no such table: users");
}

TEST(ResetOwnerPin, TheCommandReadsItsCodeAndVerifiesWithTheBuiltInKey) {
  UsersHost host;
  const std::string before = host.pins();
  // Here the call goes through the command's name and JSON arguments. An absent code and one of
  // the wrong type get different messages, and the last row, a code kMaker signed for this very
  // device, is refused because the command verifies with the built-in key.
  struct Case {
    nlohmann::json args;
    std::string error;
  } cases[] = {
      {nlohmann::json::object(),
       "invalid args `code` for command `reset_owner_pin`: command reset_owner_pin missing required key code"},
      {{{"code", 5}}, "invalid args `code` for command `reset_owner_pin`: invalid type: integer, expected a string"},
      {{{"code", "a.b.c"}}, "صيغة كود الاستعادة غير صحيحة"},
      {{{"code", host.code_for("4321")}}, "كود الاستعادة غير صالح أو مزوّر"},
  };
  for (const Case& c : cases) {
    Answer a = host.call("reset_owner_pin", c.args);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, c.error) << c.args.dump();
  }
  EXPECT_EQ(host.pins(), before);

  // "x" is malformed as well, yet the folder is what gets reported, so the folder is looked up
  // before the code is examined.
  host.app.app_data.reset();
  EXPECT_EQ(host.call("reset_owner_pin", {{"code", "x"}}).error, "تعذّر تحديد مجلد بيانات التطبيق");
}

TEST(DeviceCode, StableAcrossCallsAndDatabasesAndKeptInItsOwnFile) {
  TempDir shared;
  HostFixture one, other, elsewhere;
  // Two hosts with separate databases share one folder that does not exist yet, so the first call
  // has to create it; the third host has a folder of its own.
  one.app.app_data = other.app.app_data = shared / "not-yet-made";
  elsewhere.app.app_data = elsewhere.dir() / "app-data";

  Answer first = one.call("get_device_code");
  ASSERT_TRUE(first.ok) << first.error;
  const std::string code = first.value.get<std::string>();
  // Four groups of four from an alphabet of digits and capitals without I, L, O and U.
  EXPECT_TRUE(std::regex_match(code, std::regex("([0-9A-HJKMNP-TV-Z]{4}-){3}[0-9A-HJKMNP-TV-Z]{4}")));
  EXPECT_EQ(one.call("get_device_code").value, code);
  EXPECT_EQ(other.call("get_device_code").value, code);  // another database, same installation
  EXPECT_NE(elsewhere.call("get_device_code").value, code);

  std::error_code ec;
  // The file holds the code and nothing else, not even a line break, and the count below shows
  // that no temporary file was left beside it.
  EXPECT_EQ(read_file_bytes(shared / "not-yet-made" / kDeviceIdFileName, ec), code);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared / "not-yet-made"), std::filesystem::directory_iterator()), 1);
}

TEST(DeviceCode, ADamagedFileIsReplacedAndAMissingFolderIsAFailure) {
  HostFixture host;
  host.app.app_data = host.dir() / "app-data";
  std::filesystem::create_directories(*host.app.app_data);
  std::error_code ec;
  // The content has neither the length nor the characters of a device code, so it must be replaced
  // and not returned.
  ASSERT_TRUE(write_file_bytes(*host.app.app_data / kDeviceIdFileName, "ABCD|EFGH", ec));
  const std::string code = host.call("get_device_code").value.get<std::string>();
  // Sixteen characters and three dashes. The file must then hold the new code, or the next call
  // would find the damage again and answer with a different one.
  EXPECT_EQ(code.size(), 19u);
  EXPECT_EQ(read_file_bytes(*host.app.app_data / kDeviceIdFileName, ec), code);

  host.app.app_data.reset();
  EXPECT_EQ(host.call("get_device_code").error, "تعذّر تحديد مجلد بيانات التطبيق");
}
