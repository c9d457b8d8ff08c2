/*
** The four native dialogs. Each runs as a task: it holds a worker thread
** until the user confirms or cancels, while the window and the other
** commands go on. Cancelling answers null; there is no failure of their
** own.
*/
#include "files.hpp"

#include "shell/app_handle.hpp"

namespace kavelo {

using Kind = DialogRequest::Kind;

static const DialogRequest::Filter kBackupFilter{"نسخة احتياطية (JSON)", {"json"}};

static CommandResult show(AppHandle& app, DialogRequest request) {
  return CommandResult::optional_text(app.show_dialog(request));
}

void add_dialog_commands(CommandTable& t) {
  t.emplace("choose_folder", CommandEntry{CommandMode::task, [](ArgReader& a) {
              AppHandle* app = a.app();
              const std::string* title = a.text("title");
              if (a.failed()) return CommandResult::failure(a.failure());
              return show(*app, {Kind::pick_folder, *title, {}, ""});
            }});
  t.emplace("open_import_dialog", CommandEntry{CommandMode::task, [](ArgReader& a) {
              AppHandle* app = a.app();
              if (a.failed()) return CommandResult::failure(a.failure());
              return show(*app, {Kind::open_file,
                                 "اختيار ملف جهات اتصال الزبائن",
                                 {{"ملف جهات اتصال (vCard)", {"vcf", "vcard"}},
                                  {"جدول CSV", {"csv"}},
                                  {"ملف نصي", {"txt"}}},
                                 ""});
            }});
  t.emplace("open_backup_dialog", CommandEntry{CommandMode::task, [](ArgReader& a) {
              AppHandle* app = a.app();
              if (a.failed()) return CommandResult::failure(a.failure());
              return show(*app, {Kind::open_file, "اختيار ملف نسخة احتياطية", {kBackupFilter}, ""});
            }});
  t.emplace("save_backup_dialog", CommandEntry{CommandMode::task, [](ArgReader& a) {
              AppHandle* app = a.app();
              const std::string* name = a.text("defaultName");
              if (a.failed()) return CommandResult::failure(a.failure());
              return show(*app, {Kind::save_file, "حفظ نسخة احتياطية", {kBackupFilter}, *name});
            }});
}

}  // namespace kavelo
