/*
** Host-level commands that touch the system rather than the database:
** restart, opening an address in the desktop's handler, testing whether a
** link scheme has a handler, and opening a help page installed beside the
** program. None of them takes the database lock.
**
** Every program is started with an argument vector; no text from the page
** ever passes through a shell.
*/
#include "system.hpp"

#include <cctype>
#include <system_error>

#include "lib/data_paths.hpp"
#include "shell/app_handle.hpp"
#include "shell/opener.hpp"
#include "shell/process.hpp"

namespace fs = std::filesystem;

namespace kavelo {

bool is_valid_scheme(const std::string& scheme) {
  if (scheme.empty()) return false;
  for (unsigned char c : scheme)
    if (!(std::isalnum(c) && c < 0x80) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

bool is_valid_help_page(const std::string& page) {
  return !page.empty() && page.find("..") == std::string::npos &&
         page.find_first_of("/\\:*?\"<>|") == std::string::npos;
}

std::vector<fs::path> help_candidates(const std::optional<fs::path>& resource_dir,
                                      const std::optional<fs::path>& program_dir, const std::string& page) {
  std::vector<fs::path> out;
  for (const auto& base : {resource_dir, program_dir}) {
    if (!base) continue;
    out.push_back(*base / "resources" / "help" / page);
    out.push_back(*base / "help" / page);
  }
  return out;
}

/* The desktop's default handler for x-scheme-handler/<scheme> stands in
** for the registry's classes root. */
static bool is_protocol_registered(const std::string& scheme) {
  if (!is_valid_scheme(scheme)) return false;
  auto out = run_for_output({"xdg-mime", "query", "default", "x-scheme-handler/" + scheme});
  return out && out->find_first_not_of(" \t\r\n") != std::string::npos;
}

static CommandResult open_help(const AppHandle& app, const std::string& page) {
  if (!is_valid_help_page(page)) return CommandResult::failure("اسم صفحة المساعدة غير صالح: " + page);
  auto candidates = help_candidates(app.resource_dir(), program_folder(), page);
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (!fs::exists(c, ec)) continue;
    if (auto err = open_with_system(c.string())) return CommandResult::failure("فشل فتح المساعدة: " + *err);
    return CommandResult::nothing();
  }
  std::string tried;
  for (const fs::path& c : candidates) tried += (tried.empty() ? "" : " | ") + c.string();
  return CommandResult::failure("ملف المساعدة غير موجود. تم البحث في: " + tried);
}

void add_system_commands(CommandTable& t) {
  t.emplace("restart_app", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              a.app()->restart();
              return CommandResult::unanswered();
            }});
  t.emplace("open_external", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              const std::string* url = a.text("url");
              if (a.failed()) return CommandResult::failure(a.failure());
              if (auto err = open_with_system(*url)) return CommandResult::failure(*err);
              return CommandResult::nothing();
            }});
  t.emplace("is_protocol_registered", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              const std::string* scheme = a.text("scheme");
              if (a.failed()) return CommandResult::failure(a.failure());
              return CommandResult::boolean(is_protocol_registered(*scheme));
            }});
  t.emplace("open_help", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              AppHandle* app = a.app();
              const std::string* page = a.text("page");
              if (a.failed()) return CommandResult::failure(a.failure());
              return open_help(*app, *page);
            }});
}

}  // namespace kavelo
