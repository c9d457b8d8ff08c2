#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/dispatcher.hpp"

namespace kavelo {

/* restart_app, open_external, is_protocol_registered, open_help */
void add_system_commands(CommandTable& table);

/* The scheme rule: ASCII letters, digits, "+", "-" and "." only. */
bool is_valid_scheme(const std::string& scheme);

/* Refuses empty names, "..", and path or wildcard characters. */
bool is_valid_help_page(const std::string& page);

/* Where a help page is looked for, in order. */
std::vector<std::filesystem::path> help_candidates(const std::optional<std::filesystem::path>& resource_dir,
                                                   const std::optional<std::filesystem::path>& program_dir,
                                                   const std::string& page);

}  // namespace kavelo
