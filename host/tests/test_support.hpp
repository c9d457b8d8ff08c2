/*
** Shared pieces of the host tests: a temporary folder that removes itself,
** and a way to call commands through the real dispatcher.
*/
#pragma once

#include <chrono>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "lib/db_state.hpp"
#include "lib/dispatcher.hpp"
#include "lib/data_paths.hpp"
#include "lib/shared_state.hpp"
#include "shell/app_handle.hpp"

namespace kavelo::testing {

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("kavelo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/* Sets an environment variable for as long as it lives. */
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { old_ ? (void)::setenv(name_, old_->c_str(), 1) : (void)::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

/* What the page would receive for one call. */
struct Answer {
  bool answered = false;
  bool ok = false;
  nlohmann::json value;
  std::string error;
};

/* The application as a test sees it: folders it chooses, no window. */
class TestApp final : public AppHandle {
 public:
  std::optional<std::filesystem::path> app_data_dir() const override { return app_data; }
  std::optional<std::filesystem::path> resource_dir() const override { return resources; }
  std::optional<int> claim_data_folder(const std::filesystem::path&) override { return std::nullopt; }
  bool hold_data_folder(const std::filesystem::path& folder) override {
    held.push_back(folder);
    return !folder_taken;
  }
  void restart() override { ++restarts; }
  std::optional<std::string> show_dialog(const DialogRequest& r) override {
    asked.push_back(r);
    return dialog_answer;
  }
  std::optional<std::filesystem::path> app_data, resources;
  std::optional<std::string> dialog_answer;
  std::vector<DialogRequest> asked;
  int restarts = 0;
  std::vector<std::filesystem::path> held;
  bool folder_taken = false;  // another program holds every folder asked for
};

/* A database in a temporary folder with DbState and PathsState registered,
** and synchronous calls through the dispatcher. */
class HostFixture {
 public:
  HostFixture() : HostFixture(std::filesystem::path()) {}
  /* Another connection on the database in data_root, as a second program
  ** on that data folder would open it (its own folder stays empty). */
  explicit HostFixture(const std::filesystem::path& data_root) {
    const std::filesystem::path root = data_root.empty() ? dir_.path() : data_root;
    auto opened = open_database(root / kDatabaseFileName);
    db_ = std::shared_ptr<DbState>(std::move(std::get<0>(opened)));
    // Builds here do not wait for quiet: some tests write all through one, so that writes fall between its holds.
    db_->set_build_patience(std::chrono::milliseconds(0));
    // Long builds read in three shares whatever the machine, so that an entry two shares add to is put together.
    db_->set_reading_shares(3);
    state_.manage(db_);
    auto paths = std::make_shared<PathsState>();
    paths->data_root = root;
    paths->db_path = root / kDatabaseFileName;
    state_.manage(paths);
  }

  Answer call(const std::string& name, nlohmann::json args = nlohmann::json::object(),
              const CommandTable& table = command_table()) {
    auto answer = std::make_shared<Answer>();
    Responder responder([answer](const CommandResult& r) {
      answer->answered = true;
      answer->ok = r.ok();
      if (r.ok()) answer->value = r.value();
      else answer->error = r.error();
    });
    if (!dispatch_command(table, state_, CommandRequest{name, std::move(args), &app, responder}))
      return Answer{true, false, nullptr, command_not_found(name)};
    return *answer;
  }

  TestApp app;
  DbState& db() { return *db_; }
  SharedState& state() { return state_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::shared_ptr<DbState> db_;
  SharedState state_;
};

}  // namespace kavelo::testing
