/*
** Semantic versions (major.minor.patch, optional pre-release and build
** parts), as the package version and release documents carry them.
*/
#include <charconv>

#include "app_config.hpp"

namespace kavelo {

// Takes digits only, to the end: "0" passes, "01", "+1" and "1a" do not. A number too large for 64
// bits fails through ec.
static bool parse_number(std::string_view s, std::uint64_t& out) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::optional<SemVer> parse_semver(const std::string& text) {
  SemVer v;
  std::string_view s = text;
  // The build part is cut off before the dash is looked for, since it may hold dashes itself:
  // "1.2.3+a-b" has build "a-b" and no pre-release.
  if (auto plus = s.find('+'); plus != std::string_view::npos) {
    v.build = std::string(s.substr(plus + 1));
    if (v.build.empty()) return std::nullopt;
    s = s.substr(0, plus);
  }
  if (auto dash = s.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(s.substr(dash + 1));
    if (v.pre_release.empty()) return std::nullopt;
    s = s.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    size_t dot = s.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    if (!parse_number(s.substr(0, dot), *parts[i])) return std::nullopt;
    s = i < 2 ? s.substr(dot + 1) : std::string_view();
  }
  return v;
}

}  // namespace kavelo
