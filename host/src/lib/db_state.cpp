/*
** Opening the database: flags, connection settings and the two pragmas.
**
** Double-quoted string literals are switched off for data and schema
** statements alike. Commands write every column key as a double-quoted
** identifier, and on a default connection a double-quoted word that names
** no column silently becomes a string; with the switch off it can only ever
** be a name, so a crafted key fails instead of turning into data.
**
** The connection's hooks report to its WriteGate: a write never lands in a
** file that was deleted or replaced, nor after a commit whose outcome the
** engine could not know. Every failure text of the connection is made here
** (engine_message), so that the gate's answer takes the place of the
** engine's wherever a command meets it.
*/
#include "db_state.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "db/change_journal.hpp"
#include "db/statement.hpp"

namespace kavelo {

OpenedFile::OpenedFile(std::filesystem::path path) : path_(std::move(path)) {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return;
  known_ = true;
  device_ = st.st_dev;
  inode_ = st.st_ino;
}

bool OpenedFile::still_there() const {
  if (!known_) return true;
  struct stat st {};
  return ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

namespace {

/* The gates of the open connections, for the failure texts, which are made
** from the connection alone. */
std::mutex gates_mutex;
std::vector<WriteGate*> gates;

WriteGate* gate_of(sqlite3* db) {
  std::lock_guard<std::mutex> hold(gates_mutex);
  auto found = std::find_if(gates.begin(), gates.end(), [db](const WriteGate* g) { return g->db() == db; });
  return found == gates.end() ? nullptr : *found;
}

/* A commit whose write of the log failed wrote no commit mark: the log does
** not hold it. Any other failure once the commit has begun (its sync, the
** index of the log after it) may leave it there. */
bool log_write_failed(int code) { return code == SQLITE_FULL || code == SQLITE_IOERR_WRITE; }

}  // namespace

WriteGate::WriteGate(sqlite3* db, std::filesystem::path path) : db_(db), file_(std::move(path)) {
  {
    std::lock_guard<std::mutex> hold(gates_mutex);
    gates.push_back(this);
  }
  sqlite3_commit_hook(db, on_commit, this);
  sqlite3_rollback_hook(db, on_rollback, this);
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, on_statement, this);
}

WriteGate::~WriteGate() {
  std::lock_guard<std::mutex> hold(gates_mutex);
  gates.erase(std::find(gates.begin(), gates.end(), this));
}

int WriteGate::on_commit(void* p) {
  auto& gate = *static_cast<WriteGate*>(p);
  if (sqlite3_txn_state(gate.db_, "main") != SQLITE_TXN_WRITE) return 0;  // TEMP work alone
  // A failed commit that nobody judged may be in the log as well.
  if (gate.commit_failed_) gate.outcome_unknown_ = true;
  if (gate.outcome_unknown_ || !gate.file_.still_there()) return 1;
  gate.commit_began_ = true;
  return 0;
}

void WriteGate::on_rollback(void* p) {
  auto& gate = *static_cast<WriteGate*>(p);
  if (gate.commit_began_) gate.commit_failed_ = true;
  gate.commit_began_ = false;
}

int WriteGate::on_statement(unsigned, void* p, void*, void*) {
  static_cast<WriteGate*>(p)->commit_began_ = false;
  return 0;
}

std::optional<std::string> WriteGate::failure_text(int code, const std::string& message) {
  if (code == SQLITE_CONSTRAINT_COMMITHOOK && outcome_unknown_) return kOutcomeUnknown;
  if (!std::exchange(commit_failed_, false) || log_write_failed(code)) return std::nullopt;
  outcome_unknown_ = true;
  return outcome_unknown_text(message);
}

std::string engine_message(sqlite3* db) {
  const int code = sqlite3_extended_errcode(db);
  const int system_errno = sqlite3_system_errno(db);
  const std::string message = sqlite3_errmsg(db);
  if (WriteGate* gate = gate_of(db))
    if (auto text = gate->failure_text(code, message)) return *text;
  return engine_fault_text(code, system_errno, message);
}

DbState::Guard::~Guard() {
  if (!lock_.owns_lock()) return;  // moved from
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (command_) command_->command_done();
}

DbState::Guard DbState::lock() {
  ++commands_wanting_;
  Guard g(*this, this);
  follow_other_writers(g.db());
  return g;
}

DbState::Guard DbState::lock_when_quiet() {
  const auto given_up = std::chrono::steady_clock::now() + patience_;
  while (!quiet() && builds_awaited_.load() == 0 && std::chrono::steady_clock::now() < given_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return lock_at_once();
}

DbState::Guard DbState::lock_at_once() {
  ++builds_wanting_;
  Guard g(*this, nullptr);
  --builds_wanting_;
  follow_other_writers(g.db());
  return g;
}

void DbState::command_done() {
  last_command_end_ = std::chrono::steady_clock::now().time_since_epoch().count();
  --commands_wanting_;
}

bool DbState::quiet() const {
  const auto last = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(last_command_end_.load()));
  return commands_wanting_.load() == 0 && std::chrono::steady_clock::now() - last >= kQuiet;
}

/* PRAGMA data_version moves only for other connections' commits. When a
** forgetting fails, the version is left as it was so the next hold tries
** again. */
void DbState::follow_other_writers(sqlite3* db) {
  std::int64_t version = 0;
  {
    Statement st(db, "PRAGMA data_version");
    if (!st.prepared() || st.step() != SQLITE_ROW) return;
    version = sqlite3_column_int64(st.get(), 0);
  }  // finalized: a pending statement would keep the kept tables from being dropped
  if (data_version_ && *data_version_ != version && start_epoch(db)) return;
  data_version_ = version;
}

/* What every connection of the process is set to, the readers' too. */
static void configure_connection(sqlite3* db) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

Connection DbState::open_reader() const {
  if (path_.empty()) return Connection();
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path_.string().c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection reader(raw);
  if (rc != SQLITE_OK) return Connection();
  configure_connection(raw);
  return reader;
}

static SqliteError error_of(sqlite3* db, int rc) {
  SqliteError e;
  e.code = rc;
  e.message = open_failure(db, rc);
  return e;
}

std::variant<std::unique_ptr<DbState>, SqliteError> open_database(
    const std::filesystem::path& path) {
  // No count of the engine's memory: it takes a process-wide mutex at every
  // allocation, on which the builds reading side by side would queue. It
  // takes only before the engine's first use, which this open is.
  static const int unmetered = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)unmetered;
  constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                        SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.string().c_str(), &raw, flags, nullptr);
  Connection conn(raw);  // closes the handle on every early return
  if (rc != SQLITE_OK) return error_of(raw, rc);

  configure_connection(raw);

  rc = sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return error_of(raw, rc);
  if (open_journal(raw) || watch_collections(raw)) return error_of(raw, sqlite3_errcode(raw));

  auto gate = std::make_unique<WriteGate>(raw, path);
  return std::make_unique<DbState>(std::move(conn), std::move(gate), path);
}

}  // namespace kavelo
