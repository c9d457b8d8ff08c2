// File commands: whole text files, contacts decoding and the products cache.
#include <fstream>

#include <gtest/gtest.h>

#include "commands/text_decoding.hpp"
#include "test_support.hpp"

using namespace kavelo;
using kavelo::testing::HostFixture;

namespace {

// The temporary stream closes at the end of the statement, so the bytes can be read back as soon
// as this returns. An existing file is replaced.
void write_bytes(const std::filesystem::path& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; }

std::string read_bytes(const std::filesystem::path& p) {
  // Binary mode and stream buffer iterators keep line ends, spaces and marks as they are on disk.
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ImportDecoding, ByteSequences) {
  const std::string bad16 = "ترميز الملف غير صالح";
  const std::string bad8 = "الملف ليس بترميز UTF-8 صالح";
  // Rows with zero bytes give their length, or the string would stop at the first zero. In the
  // odd-length row, 41 00 42 follows the mark: 41 00 is A and the lone 42 is dropped. The
  // surrogate row reads D83D DE00, which is U+1F600, or F0 9F 98 80 in UTF-8. A literal is split
  // where a letter such as A would be taken into the hex escape before it.
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;   // the answer, when it succeeds
    std::string error;  // the failure text, when it fails
  } cases[] = {
      {"windows-1256 Arabic", "\xC7\xE1\xD3\xE1\xC7\xE3", "السلام", ""},
      {"windows-1256 with ASCII and a line end", "Ali,\xE3\xCD\xE3\xCF\r\n", "Ali,محمد\r\n", ""},
      {"valid UTF-8 is never re-decoded", "سلام", "سلام", ""},
      {"UTF-8 mark is removed", "\xEF\xBB\xBFسلام", "سلام", ""},
      {"UTF-8 mark then broken bytes", "\xEF\xBB\xBF" "a\xC7\xE1", "", bad8},
      {"UTF-16 little-endian", std::string("\xFF\xFE\x33\x06\x44\x06", 6), "سل", ""},
      {"UTF-16 big-endian", std::string("\xFE\xFF\x06\x33\x06\x44", 6), "سل", ""},
      {"UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80", ""},
      {"UTF-16 odd length drops the last byte", std::string("\xFF\xFE" "A\0B", 5), "A", ""},
      {"only the UTF-16 mark", "\xFF\xFE", "", ""},
      {"UTF-16 unpaired high surrogate", std::string("\xFF\xFE\x3D\xD8" "A\0", 6), "", bad16},
      {"UTF-16 lone low surrogate", std::string("\xFE\xFF\xDC\x00", 4), "", bad16},
      {"empty file", "", "", ""},
  };
  for (const auto& c : cases) {
    auto r = decode_import_bytes(c.bytes);
    if (c.error.empty()) {
      // The streamed text is evaluated only when the assertion fails, so the get of DecodeError
      // does not run, and throw, on a decoded string.
      ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.name << ": " << std::get<DecodeError>(r).text;
      EXPECT_EQ(std::get<std::string>(r), c.text) << c.name;
    } else {
      ASSERT_TRUE(std::holds_alternative<DecodeError>(r)) << c.name;
      EXPECT_EQ(std::get<DecodeError>(r).text, c.error) << c.name;
    }
  }
}

TEST(FileCommands, TextFilesRoundTripExactlyAndKeepTheirMark) {
  HostFixture host;
  auto file = host.dir() / "list.json";
  ASSERT_TRUE(host.call("write_text_file", {{"filePath", file.string()}, {"content", "{\n  \"a\": \"ب\"\r\n}"}}).ok);
  EXPECT_EQ(read_bytes(file), "{\n  \"a\": \"ب\"\r\n}") << "no mark, no line-ending change";
  ASSERT_TRUE(host.call("write_text_file", {{"filePath", file.string()}, {"content", "x"}}).ok);
  EXPECT_EQ(host.call("read_text_file", {{"filePath", file.string()}}).value, "x") << "replaced, not appended";

  // The same marked file is read both ways: read_text_file returns the mark with the text and
  // read_import_file drops it.
  write_bytes(file, "\xEF\xBB\xBFمرحبا");
  EXPECT_EQ(host.call("read_text_file", {{"filePath", file.string()}}).value, "\xEF\xBB\xBFمرحبا");
  EXPECT_EQ(host.call("read_import_file", {{"filePath", file.string()}}).value, "مرحبا");
}

TEST(FileCommands, FailuresCarryTheSystemText) {
  HostFixture host;
  // The parent folder is missing, not just the file, so the write fails with the same text as the
  // two reads.
  auto missing = host.dir() / "no-folder" / "f.txt";
  const std::string text = "الملف أو المجلد غير موجود: No such file or directory";
  EXPECT_EQ(host.call("read_text_file", {{"filePath", missing.string()}}).error, text);
  EXPECT_EQ(host.call("read_import_file", {{"filePath", missing.string()}}).error, text);
  EXPECT_EQ(host.call("write_text_file", {{"filePath", missing.string()}, {"content", ""}}).error, text)
      << "the folder is not created";
  // These windows-1256 bytes are not valid UTF-8. The import decoder would accept them, but
  // read_text_file refuses them and does not guess an encoding.
  write_bytes(host.dir() / "cp1256.txt", "\xC7\xE1");
  EXPECT_FALSE(host.call("read_text_file", {{"filePath", (host.dir() / "cp1256.txt").string()}}).ok);
}

TEST(FileCommands, ProductsCacheLivesInTheDataFolder) {
  HostFixture host;
  // Asks the host again at each use, so every check sees the file as it stands at that moment.
  auto load = [&] { return host.call("load_products_cache"); };
  EXPECT_TRUE(load().ok);
  EXPECT_EQ(load().value, nullptr) << "before the first save";
  ASSERT_TRUE(host.call("save_products_cache", {{"json", R"({"items":[]})"}}).ok);
  EXPECT_EQ(read_bytes(host.dir() / "products-cache.json"), R"({"items":[]})");
  EXPECT_EQ(load().value, R"({"items":[]})");

  // The byte FF cannot occur in UTF-8, so the load must fail and not answer null as it does for an
  // absent cache.
  write_bytes(host.dir() / "products-cache.json", "\xFF");
  EXPECT_EQ(load().error, "تعذر قراءة كاش المنتجات: stream did not contain valid UTF-8");
  // The file has to go first, because a folder cannot be created under a name a file still holds.
  // With the folder in its place, the save fails with the system's reason after the command's own
  // prefix.
  std::filesystem::remove(host.dir() / "products-cache.json");
  std::filesystem::create_directories(host.dir() / "products-cache.json");
  EXPECT_EQ(host.call("save_products_cache", {{"json", "{}"}}).error, "تعذر حفظ كاش المنتجات: Is a directory");
}
