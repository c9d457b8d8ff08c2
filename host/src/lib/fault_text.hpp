/*
** Failure texts for the machine's own faults. A full disk, a read-only
** file or folder, a missing one, a failing disk and the engine's other
** faults of the file beneath it (a damaged file, one held by another
** program, too little memory) are told in an Arabic sentence that names
** the cause, followed by ": " and the system's own text; a refusal of the
** data itself (a constraint, a name that is no column) keeps the engine's
** text alone, since the interface and the tests know those texts as they
** are.
*/
#pragma once

#include <string>
#include <system_error>

namespace kavelo {

/* The refusal of a write once the data path no longer names the database
** file this process has open. */
inline constexpr const char* kDatabaseFileReplaced =
    "ملف قاعدة البيانات لم يعد في مكانه أو استُبدل بغيره، ولم يُحفظ شيء. أعد تشغيل البرنامج.";

/* A commit that failed once the log may already hold it, and every write
** after it: only the next start, reading the log afresh, can tell whether
** it was saved. */
inline constexpr const char* kOutcomeUnknown =
    "تعذّر التأكد من حفظ العملية بسبب خطأ في القرص — أعد تشغيل البرنامج قبل المتابعة";

/* An engine failure by its extended result code, the system's error
** number behind it (0 for none) and the engine's own message. */
std::string engine_fault_text(int extended_code, int system_errno, const std::string& message);

/* The answer to the commit whose outcome is unknown: the sentence and the
** engine's message. No cause is named: the engine keeps no system error
** number for a failed commit, and the one it holds may be an older one's. */
std::string outcome_unknown_text(const std::string& message);

/* A failed file or folder operation. */
std::string file_fault_text(const std::error_code& ec);

}  // namespace kavelo
