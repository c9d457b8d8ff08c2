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
*/
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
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

class DbState {
 public:
  explicit DbState(Connection c) : conn_(std::move(c)) {}

  /* Holds the lock for as long as it lives. */
  class Guard {
   public:
    explicit Guard(DbState& s) : lock_(s.mutex_), db_(s.conn_.get()) {}
    Guard(Guard&&) = default;
    ~Guard();
    sqlite3* db() const { return db_; }

   private:
    std::unique_lock<std::mutex> lock_;
    sqlite3* db_;
  };

  Guard lock() { return Guard(*this); }

 private:
  std::mutex mutex_;
  Connection conn_;
};

/* Opens (creating when missing) the database file with the connection
** settings every command relies on. */
std::variant<std::unique_ptr<DbState>, SqliteError> open_database(
    const std::filesystem::path& path);

}  // namespace kavelo
