/*
** The one SQLite connection of the process and the lock around it.
**
** Every command that touches the database takes DbState's lock, uses the
** connection only while it holds the lock, and lets go when done, so all
** database work of the process is serialised. The connection is opened once
** by open_database() and lives until the process ends.
**
** Releasing the lock rolls back a transaction that is still open: a command
** that leaves early on an error path can never leave the connection inside
** a half-done transaction for the next command.
**
** Work that nothing waits for, the builds of what is kept beside the rows,
** takes the lock through lock_when_quiet(): only once no command has wanted
** it for a moment, so that the commands of a click follow one another
** without a build's hold between them, and yet at last under a steady
** stream of commands, so that the build still ends.
**
** Taking the lock also asks SQLite whether another connection (a second
** program, the sqlite3 tool) has committed since the last hold; if so,
** everything kept beside the rows in the TEMP schema, which follows only
** this connection's writes, is dropped and the change journal starts a new
** epoch, before the command reads or writes anything.
*/
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include <sqlite3.h>

namespace kavelo {

/* Owns one sqlite3 handle; closes it when destroyed. */
class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* h) : h_(h) {}
  Connection(Connection&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { reset(); }

  sqlite3* get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  void reset() {
    if (h_) sqlite3_close_v2(h_);
    h_ = nullptr;
  }
  sqlite3* h_ = nullptr;
};

/* An engine failure: its (extended) result code and its own message. */
struct SqliteError {
  int code = SQLITE_ERROR;
  std::string message;
};

/* The database file as it was opened, by device and inode. While the data
** path names another file, or none (the folder deleted, the file replaced),
** writes would land in a file that the next start never sees. */
class OpenedFile {
 public:
  explicit OpenedFile(std::filesystem::path path);
  bool still_there() const;

 private:
  std::filesystem::path path_;
  bool known_ = false;  // the path could be looked at when opened
  unsigned long long device_ = 0, inode_ = 0;
};

/* What the connection's hooks keep about its commits of the database file.
** The commit hook turns a commit into a rollback while the file at the
** data path is not the one opened (one stat of the path per commit), and
** for good once a commit failed after it had begun, other than in a write
** of the log (its sync above all): the log may hold that commit or not, a
** later write would be written over it, and only the next start, which
** reads the log afresh, can tell. A commit of the connection's TEMP schema
** alone is never refused. */
class WriteGate {
 public:
  WriteGate(sqlite3* db, std::filesystem::path path);
  ~WriteGate();
  WriteGate(const WriteGate&) = delete;
  WriteGate& operator=(const WriteGate&) = delete;

  sqlite3* db() const { return db_; }
  bool outcome_unknown() const { return outcome_unknown_; }

  /* The text of the connection's last failure when this gate has one of
  ** its own to give: the refusal, or the answer to a commit whose outcome
  ** is not known. */
  std::optional<std::string> failure_text(int code, const std::string& message);

 private:
  static int on_commit(void* gate);
  static void on_rollback(void* gate);
  static int on_statement(unsigned, void* gate, void*, void*);

  sqlite3* db_;
  OpenedFile file_;
  bool commit_began_ = false;   // this statement reached the commit of the database file
  bool commit_failed_ = false;  // and that commit was rolled back, its failure not yet judged
  bool outcome_unknown_ = false;
};

class DbState {
 public:
  explicit DbState(Connection c, std::unique_ptr<WriteGate> gate = nullptr, std::filesystem::path path = {})
      : path_(std::move(path)), gate_(std::move(gate)), conn_(std::move(c)) {}

  /* Holds the lock for as long as it lives (see lock()). */
  class Guard {
   public:
    Guard(Guard&&) = default;
    ~Guard();
    sqlite3* db() const { return db_; }
    /* A commit failed with its outcome unknown: nothing may be written
    ** until the program starts again. */
    bool outcome_unknown() const { return gate_ && gate_->outcome_unknown(); }

   private:
    friend class DbState;
    Guard(DbState& s, DbState* command) : lock_(s.mutex_), db_(s.conn_.get()), gate_(s.gate_.get()), command_(command) {}
    std::unique_lock<std::mutex> lock_;
    sqlite3* db_;
    const WriteGate* gate_;
    DbState* command_;  // a command's hold, told at its end; none for a build's
  };

  /* The lock, with what is kept beside the rows dropped when another
  ** connection has committed since the last hold. */
  Guard lock();

  /* The same for a build: taken once no command has wanted the lock for
  ** kQuiet, or after its patience whatever the commands do; at once while
  ** a read waits for the builds (see AwaitingBuilds). */
  Guard lock_when_quiet();

  /* A build's hold that takes no time worth waiting for: as soon as the
  ** lock is free. */
  Guard lock_at_once();

  /* Whether a command or another build waits for the lock: a build holding
  ** it lets go soon. */
  bool lock_wanted() const { return commands_wanting_.load() != 0 || builds_wanting_.load() != 0; }

  /* While one lives, a read is waiting for the builds ahead with the
  ** database let go: the page waits on them, so their holds do not wait
  ** for quiet. */
  class AwaitingBuilds {
   public:
    explicit AwaitingBuilds(DbState& state) : state_(state) { ++state_.builds_awaited_; }
    ~AwaitingBuilds() { --state_.builds_awaited_; }
    AwaitingBuilds(const AwaitingBuilds&) = delete;
    AwaitingBuilds& operator=(const AwaitingBuilds&) = delete;

   private:
    DbState& state_;
  };

  /* Longer than most gaps between a click's commands, which come a few
  ** milliseconds apart: a build's hold, which lets go within a few
  ** milliseconds of a command wanting the lock (kEntriesPerHold), falls
  ** between clicks. The pages' clicks at start-up come so often that a
  ** longer wait left the builds a second behind. */
  static constexpr std::chrono::milliseconds kQuiet{15};
  static constexpr std::chrono::milliseconds kMostPatience{250};

  /* How long a build waits for quiet at most, before any thread uses the
  ** state; none makes every build's hold come as soon as the lock is free. */
  void set_build_patience(std::chrono::milliseconds patience) { patience_ = patience; }

  /* How many shares a long build reads side by side (db/kept_stretches.hpp):
  ** up to four, leaving half the machine's cores to the pages and the other
  ** builds; set before any thread uses the state. */
  std::size_t reading_shares() const { return reading_shares_; }
  void set_reading_shares(std::size_t shares) { reading_shares_ = shares; }

  /* A read-only connection of its own to the same file, for a build to
  ** read its rows on beside the commands, with no lock; none when the
  ** database has no file or it will not open. */
  Connection open_reader() const;

 private:
  void follow_other_writers(sqlite3* db);
  void command_done();
  bool quiet() const;

  std::mutex mutex_;
  std::atomic<int> commands_wanting_{0};  // waiting for the lock or holding it
  std::atomic<int> builds_awaited_{0};
  std::atomic<int> builds_wanting_{0};  // builds' holds waiting for the lock
  std::atomic<std::chrono::steady_clock::rep> last_command_end_{0};
  std::chrono::milliseconds patience_ = kMostPatience;
  std::size_t reading_shares_ = std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
  std::optional<std::int64_t> data_version_;  // as the last hold saw it; under mutex_
  std::filesystem::path path_;
  std::unique_ptr<WriteGate> gate_;  // outlives the connection, whose hooks point at it
  Connection conn_;
};

/* Opens (creating when missing) the database file with the connection
** settings every command relies on. */
std::variant<std::unique_ptr<DbState>, SqliteError> open_database(
    const std::filesystem::path& path);

}  // namespace kavelo
