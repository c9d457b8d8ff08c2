/*
** Whole text files by path, a contacts file of unknown encoding, and the
** product-catalogue cache in the data folder. Files are written with
** exactly the UTF-8 bytes given: no byte-order mark, no line-ending change.
** None of these commands touches the database.
*/
#include "files.hpp"

#include "file_io.hpp"
#include "lib/utf8.hpp"
#include "text_decoding.hpp"
#include "lib/fault_text.hpp"

namespace kavelo {

static constexpr const char* kProductsCache = "products-cache.json";

// Nothing is decoded or repaired here: one invalid byte refuses the whole file. Text in another
// encoding goes through read_import_file instead.
static CommandResult read_text_file(const std::string& path) {
  std::error_code ec;
  auto bytes = read_file_bytes(path, ec);
  if (!bytes) return CommandResult::failure(file_fault_text(ec));
  if (!is_valid_utf8(*bytes)) return CommandResult::failure("stream did not contain valid UTF-8");
  return CommandResult::text(std::move(*bytes));
}

static CommandResult write_text_file(const std::string& path, const std::string& content) {
  std::error_code ec;
  // The replacing write keeps the old content when the new one cannot be written in full, for
  // instance on a full disk.
  if (!replace_file_bytes(path, content, ec)) return CommandResult::failure(file_fault_text(ec));
  return CommandResult::nothing();
}

// The bytes are not checked for UTF-8 first, because the encoding is unknown until
// decode_import_bytes has looked at them. It gives either the text or a DecodeError, so once the
// error is ruled out the string can be taken from the variant without throwing.
static CommandResult read_import_file(const std::string& path) {
  std::error_code ec;
  auto bytes = read_file_bytes(path, ec);
  if (!bytes) return CommandResult::failure(file_fault_text(ec));
  auto decoded = decode_import_bytes(*bytes);
  if (auto* err = std::get_if<DecodeError>(&decoded)) return CommandResult::failure(err->text);
  return CommandResult::text(std::move(std::get<std::string>(decoded)));
}

static CommandResult load_products_cache(const PathsState& paths) {
  std::error_code ec;
  auto bytes = read_file_bytes(paths.data_root / kProductsCache, ec);
  if (!bytes) {
    // A cache that was never saved is a normal state and answers nothing, which the caller can
    // tell from a failure. Other errors, such as a denied permission, are reported.
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
      return CommandResult::nothing();
    return CommandResult::failure("تعذر قراءة كاش المنتجات: " + file_fault_text(ec));
  }
  if (!is_valid_utf8(*bytes))
    return CommandResult::failure("تعذر قراءة كاش المنتجات: stream did not contain valid UTF-8");
  return CommandResult::text(std::move(*bytes));
}

// The text is stored as given, without a check that it is JSON. It is written in place, without
// the sibling and flush that write_text_file uses, and the data folder must already exist.
static CommandResult save_products_cache(const PathsState& paths, const std::string& json) {
  std::error_code ec;
  if (!write_file_bytes(paths.data_root / kProductsCache, json, ec))
    return CommandResult::failure("تعذر حفظ كاش المنتجات: " + file_fault_text(ec));
  return CommandResult::nothing();
}

// Each handler asks the reader for its arguments first and tests failed() once. The pointers may
// be dereferenced only after that test, so a new argument has to be read above it.
void add_file_commands(CommandTable& t) {
  t.emplace("read_text_file", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              const std::string* path = a.text("filePath");
              if (a.failed()) return CommandResult::failure(a.failure());
              return read_text_file(*path);
            }});
  t.emplace("write_text_file", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              const std::string* path = a.text("filePath");
              const std::string* content = a.text("content");
              if (a.failed()) return CommandResult::failure(a.failure());
              return write_text_file(*path, *content);
            }});
  t.emplace("read_import_file", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              const std::string* path = a.text("filePath");
              if (a.failed()) return CommandResult::failure(a.failure());
              return read_import_file(*path);
            }});
  t.emplace("load_products_cache", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              const PathsState* paths = a.paths();
              if (a.failed()) return CommandResult::failure(a.failure());
              return load_products_cache(*paths);
            }});
  t.emplace("save_products_cache", CommandEntry{CommandMode::sync, [](ArgReader& a) {
              const PathsState* paths = a.paths();
              const std::string* json = a.text("json");
              if (a.failed()) return CommandResult::failure(a.failure());
              return save_products_cache(*paths, *json);
            }});
}

}  // namespace kavelo
