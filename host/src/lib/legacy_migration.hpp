/*
** Carrying a portable installation's old database over from the
** application-data folder into its "Data" folder, at a portable start when
** the data folder has no database yet.
*/
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kavelo {

/* Nothing when carried over or when there is nothing to do; otherwise a
** message naming the failed step and the underlying error. The old
** database is never deleted or moved. */
std::optional<std::string> migrate_legacy_portable_data(const std::filesystem::path& app_data_dir,
                                                        const std::filesystem::path& data_root);

}  // namespace kavelo
