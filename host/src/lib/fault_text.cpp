#include "lib/fault_text.hpp"

#include <cerrno>

#include <sqlite3.h>

namespace kavelo {

namespace {

constexpr const char* kDiskFull = "القرص ممتلئ";
constexpr const char* kReadOnly = "الملف أو المجلد للقراءة فقط";
constexpr const char* kNoAccess = "لا صلاحية للوصول إلى الملف أو المجلد";
constexpr const char* kMissing = "الملف أو المجلد غير موجود";
constexpr const char* kDiskFailed = "تعذّرت القراءة من القرص أو الكتابة عليه";
constexpr const char* kDamaged = "ملف قاعدة البيانات تالف";
constexpr const char* kBusy = "قاعدة البيانات مشغولة ببرنامج آخر";
constexpr const char* kNoMemory = "الذاكرة لا تكفي";

std::string told(const char* cause, const std::string& text) { return std::string(cause) + ": " + text; }

/* The cause behind a system error number, or none. */
const char* cause_of(int system_errno) {
  switch (system_errno) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kDiskFull;
    case EROFS: return kReadOnly;
    case EACCES:
    case EPERM: return kNoAccess;
    case ENOENT: return kMissing;
    case EIO: return kDiskFailed;
    default: return nullptr;
  }
}

}  // namespace

std::string engine_fault_text(int extended_code, int system_errno, const std::string& message) {
  // The commit hook refuses a write when the file was moved or replaced;
  // the engine itself says so for a moved file outside write-ahead mode.
  if (extended_code == SQLITE_CONSTRAINT_COMMITHOOK || extended_code == SQLITE_READONLY_DBMOVED)
    return kDatabaseFileReplaced;
  if (extended_code == SQLITE_IOERR_NOMEM) return told(kNoMemory, message);
  switch (extended_code & 0xff) {
    case SQLITE_FULL: return told(kDiskFull, message);
    case SQLITE_READONLY: return told(kReadOnly, message);
    case SQLITE_CANTOPEN: return told(kMissing, message);
    case SQLITE_PERM: return told(kNoAccess, message);
    case SQLITE_IOERR: {  // a file too large for the system's limit is an I/O error to the engine
      const char* cause = cause_of(system_errno);
      return told(cause ? cause : kDiskFailed, message);
    }
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return told(kDamaged, message);
    case SQLITE_BUSY: return told(kBusy, message);
    case SQLITE_NOMEM: return told(kNoMemory, message);
    default: return message;
  }
}

std::string outcome_unknown_text(const std::string& message) { return told(kOutcomeUnknown, message); }

std::string file_fault_text(const std::error_code& ec) {
  const bool from_system = ec.category() == std::generic_category() || ec.category() == std::system_category();
  if (const char* cause = from_system ? cause_of(ec.value()) : nullptr) return told(cause, ec.message());
  return ec.message();
}

}  // namespace kavelo
