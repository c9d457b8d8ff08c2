/*
 * Runs the start-up steps in an order that matters: the chosen paths feed the claim, the claim
 * comes before migration and open, and the state is registered last. A failure of the base folder
 * or of the open is fatal, while a failure of the database's parent folder or of the migration is
 * passed over and start-up goes on.
 */
#include "setup.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data_paths.hpp"
#include "db_state.hpp"
#include "fatal.hpp"
#include "legacy_migration.hpp"

namespace fs = std::filesystem;

namespace kavelo {

std::optional<int> setup_app(AppHandle& app, SharedState& state) {
  std::optional<fs::path> app_data = app.app_data_dir();
  if (!app_data) fatal("failed to get app data dir", "no home or data folder is set");

  std::error_code ec;
  fs::create_directories(*app_data, ec);
  if (ec) fatal("failed to create app data dir", ec.message());

  PathsState paths = resolve_data_paths(*app_data);

  std::error_code ignored;  // the database open decides whether it mattered
  fs::create_directories(paths.db_path.parent_path(), ignored);

  // Before the legacy hand-over and the open: a second start changes nothing.
  if (auto status = app.claim_data_folder(paths.data_root)) return status;

  if (paths.is_portable) {
    if (auto message = migrate_legacy_portable_data(*app_data, paths.data_root))
      std::fprintf(stderr, "portable legacy data migration failed: %s\n", message->c_str());
  }

  auto opened = open_database(paths.db_path);
  if (auto* err = std::get_if<SqliteError>(&opened))
    fatal("failed to open database", err->message);

  state.manage(std::shared_ptr<DbState>(std::move(std::get<0>(opened))));
  // Moved from only here, since the steps above still read its fields.
  state.manage(std::make_shared<PathsState>(std::move(paths)));
  return std::nullopt;
}

}  // namespace kavelo
