/*
** The users commands: this installation's device code and the owner-PIN
** reset with a recovery code signed by the maker.
*/
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "lib/dispatcher.hpp"
#include "shell/app_handle.hpp"

namespace kavelo {

/* The file in the application-data folder that holds the device code. */
inline constexpr const char* kDeviceIdFileName = "device_id";

using PublicKey = std::array<unsigned char, 32>;

/* Hex text (white space anywhere ignored) to key bytes, or the reason. */
std::variant<PublicKey, std::string> parse_public_key_hex(std::string_view text);

/* Whole days from a to b, both strict "YYYY-MM-DD" calendar dates;
** nothing when either is not one. */
std::optional<std::int64_t> days_between(std::string_view a, std::string_view b);

/* Today's date in the system's time zone, "YYYY-MM-DD". */
std::string today_ymd();

/* The PIN field of a code that passed every check. */
struct RecoveredPin {
  std::string value;
};

/* The code's PIN field, or the text of the first check it failed. */
std::variant<RecoveredPin, std::string> verify_recovery_code(std::string_view code,
                                                             std::string_view device_code,
                                                             std::string_view today,
                                                             std::string_view key_text);

/* Verifies the code and stores the hash of its PIN field on the oldest
** active owner; the refusal or engine text on failure. The caller holds
** the database lock. */
std::optional<std::string> apply_recovery_code(sqlite3* db, std::string_view code,
                                               std::string_view device_code, std::string_view today,
                                               std::string_view key_text);

/* The stable code of this installation, created on first use. */
struct DeviceCode {
  std::string value;
};
std::variant<DeviceCode, std::string> device_code(const AppHandle& app);

/* The command's body against the given key; the command itself passes the
** key built into the program. */
CommandResult reset_owner_pin(DbState& db, const AppHandle& app, const std::string& code,
                              std::string_view key_text);

/* Adds get_device_code and reset_owner_pin to the command table. */
void add_user_commands(CommandTable& t);

}  // namespace kavelo
