/*
** Failure texts for the machine's own faults. A full disk, a read-only
** file or folder and a missing file or folder are told in an Arabic
** sentence that names the cause, followed by ": " and the system's own
** text; every other failure keeps the system's text alone, since the
** interface and the tests know those texts as they are.
*/
#pragma once

#include <string>
#include <system_error>

namespace kavelo {

/* The refusal of a write once the data path no longer names the database
** file this process has open. */
inline constexpr const char* kDatabaseFileReplaced =
    "ملف قاعدة البيانات لم يعد في مكانه أو استُبدل بغيره، ولم يُحفظ شيء. أعد تشغيل البرنامج.";

/* An engine failure by its extended result code, the system's error
** number behind it (0 for none) and the engine's own message. */
std::string engine_fault_text(int extended_code, int system_errno, const std::string& message);

/* A failed file or folder operation. */
std::string file_fault_text(const std::error_code& ec);

}  // namespace kavelo
