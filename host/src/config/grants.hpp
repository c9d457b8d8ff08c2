/*
** Grants of the shell's own commands.
**
** The page reaches two kinds of command over the bridge: the program's own
** (never subject to a grant) and the shell's built-ins, whose names carry
** the prefix "shell:". A built-in runs only when the table grants it to the
** calling window's label; every other built-in name is refused with one
** fixed text, and a window with another label gets none at all.
*/
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kavelo {

inline constexpr std::string_view kBuiltinPrefix = "shell:";
inline constexpr const char* kBuiltinRefused = "shell command not allowed";

class GrantTable {
 public:
  void grant(std::string command, std::string window_label) {
    entries_[std::move(command)].insert(std::move(window_label));
  }
  bool allows(std::string_view command, std::string_view window_label) const {
    auto it = entries_.find(command);
    return it != entries_.end() && it->second.count(std::string(window_label)) > 0;
  }
  const std::map<std::string, std::set<std::string>, std::less<>>& entries() const {
    return entries_;
  }

 private:
  std::map<std::string, std::set<std::string>, std::less<>> entries_;
};

GrantTable build_grant_table();

}  // namespace kavelo
