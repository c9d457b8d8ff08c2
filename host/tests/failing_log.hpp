/*
** A disk that fails under the write-ahead log: the system's own file layer
** ("unix") beneath a layer of the test's that fails the n-th write or sync
** of a log file counted from when it is armed, once or from then on. While
** it lives it is the default layer, so a host opened meanwhile writes
** through it.
**
** A failed write writes nothing and a failed sync syncs nothing.
*/
#pragma once

#include <sqlite3.h>

namespace kavelo::testing {

class FailingLog {
 public:
  struct Plan {
    int at = 0;               // the n-th write or sync of the log fails (from 1); 0: none
    bool sticky = false;      // and every one after it
    bool disk_full = false;   // a write fails as on a full disk, else as an I/O error
    bool syncs_only = false;  // syncs alone are counted
  };

  FailingLog() : real_(sqlite3_vfs_find("unix")) {
    vfs_.iVersion = 2;
    vfs_.szOsFile = static_cast<int>(sizeof(LogFile)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "failing-log";
    vfs_.pAppData = this;
    vfs_.xOpen = open;
    vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int sync) { return real(v)->xDelete(real(v), name, sync); };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
      return real(v)->xAccess(real(v), name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
      return real(v)->xFullPathname(real(v), name, n, out);
    };
    vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return real(v)->xDlOpen(real(v), name); };
    vfs_.xDlError = [](sqlite3_vfs* v, int n, char* out) { real(v)->xDlError(real(v), n, out); };
    vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* sym) { return real(v)->xDlSym(real(v), h, sym); };
    vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { real(v)->xDlClose(real(v), h); };
    vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) { return real(v)->xRandomness(real(v), n, out); };
    vfs_.xSleep = [](sqlite3_vfs* v, int us) { return real(v)->xSleep(real(v), us); };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* t) { return real(v)->xCurrentTime(real(v), t); };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) { return real(v)->xGetLastError(real(v), n, out); };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) { return real(v)->xCurrentTimeInt64(real(v), t); };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FailingLog() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  FailingLog(const FailingLog&) = delete;
  FailingLog& operator=(const FailingLog&) = delete;

  /* Counts the log's writes and syncs afresh under a new plan. */
  void arm(Plan plan) {
    plan_ = plan;
    calls_ = 0;
    failed_ = failed_sync_ = false;
  }
  void disarm() { arm({}); }
  /* The log's writes and syncs (or syncs) counted since it was armed. */
  int calls() const { return calls_; }
  /* Whether the first call that failed was a sync. */
  bool failed_a_sync() const { return failed_sync_; }

 private:
  struct LogFile {
    sqlite3_file base;
    FailingLog* owner;
    bool is_log;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static sqlite3_vfs* real(sqlite3_vfs* v) { return static_cast<FailingLog*>(v->pAppData)->real_; }
  static LogFile& file(sqlite3_file* f) { return *reinterpret_cast<LogFile*>(f); }
  static sqlite3_file* inner(sqlite3_file* f) { return file(f).real(); }

  /* True when this write or sync of the log is to fail. */
  bool fails(bool sync) {
    if (plan_.syncs_only && !sync) return false;
    ++calls_;
    const bool fail = plan_.at > 0 && (calls_ == plan_.at || (plan_.sticky && calls_ > plan_.at));
    if (fail && !failed_) failed_sync_ = sync;
    failed_ = failed_ || fail;
    return fail;
  }

  static int open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* out) {
    LogFile& lf = file(f);
    lf.owner = static_cast<FailingLog*>(v->pAppData);
    lf.is_log = (flags & SQLITE_OPEN_WAL) != 0;
    int rc = real(v)->xOpen(real(v), name, lf.real(), flags, out);
    f->pMethods = lf.real()->pMethods ? &methods() : nullptr;
    return rc;
  }

  static const sqlite3_io_methods& methods();

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  Plan plan_;
  int calls_ = 0;
  bool failed_ = false, failed_sync_ = false;
};

inline const sqlite3_io_methods& FailingLog::methods() {
  static const sqlite3_io_methods table = {
      3,
      [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); },
      [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return inner(f)->pMethods->xRead(inner(f), out, n, at); },
      [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
        LogFile& lf = file(f);
        if (lf.is_log && lf.owner->fails(false)) return lf.owner->plan_.disk_full ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        return inner(f)->pMethods->xWrite(inner(f), in, n, at);
      },
      [](sqlite3_file* f, sqlite3_int64 size) { return inner(f)->pMethods->xTruncate(inner(f), size); },
      [](sqlite3_file* f, int flags) {
        LogFile& lf = file(f);
        if (lf.is_log && lf.owner->fails(true)) return SQLITE_IOERR_FSYNC;
        return inner(f)->pMethods->xSync(inner(f), flags);
      },
      [](sqlite3_file* f, sqlite3_int64* size) { return inner(f)->pMethods->xFileSize(inner(f), size); },
      [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xLock(inner(f), lock); },
      [](sqlite3_file* f, int lock) { return inner(f)->pMethods->xUnlock(inner(f), lock); },
      [](sqlite3_file* f, int* out) { return inner(f)->pMethods->xCheckReservedLock(inner(f), out); },
      [](sqlite3_file* f, int op, void* arg) { return inner(f)->pMethods->xFileControl(inner(f), op, arg); },
      [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); },
      [](sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); },
      [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) { return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags); },
      [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); },
      [](sqlite3_file* f, int remove) { return inner(f)->pMethods->xShmUnmap(inner(f), remove); },
      [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return inner(f)->pMethods->xFetch(inner(f), at, n, out); },
      [](sqlite3_file* f, sqlite3_int64 at, void* p) { return inner(f)->pMethods->xUnfetch(inner(f), at, p); },
  };
  return table;
}

}  // namespace kavelo::testing
