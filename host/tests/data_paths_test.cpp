// The data-folder decision: portable flag, pointer file, default.
#include <fstream>

#include <gtest/gtest.h>

#include "lib/data_paths.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using kavelo::resolve_data_paths;
using kavelo::testing::TempDir;

namespace {

// Creates missing parent folders first, so a test can name a deep path directly. Binary mode keeps
// line ends such as "\r\n" exactly as the case gives them.
void write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// The members are initialised in the order they are declared, so root must stay first: the three
// paths are built from it.
struct Layout {
  TempDir root;
  fs::path program = root / "program";
  fs::path app_data = root / "appdata";
  // Only named here and not created by the constructor; a test that needs the folder makes it,
  // which leaves "does not exist" available as a case.
  fs::path moved = root / "moved";
  Layout() {
    fs::create_directories(program);
    fs::create_directories(app_data);
  }
};

// The two defaults resolve to the same paths and differ only in pointer_broken: default_ok is for
// a pointer with nothing usable to read, default_broken for one that names a place without the
// database.
enum class Expect { portable, moved, default_ok, default_broken };

struct PointerCase {
  const char* name;
  std::string pointer;  // "{moved}" stands for the moved folder's path
  bool db_in_moved;
  Expect expect;
};

}  // namespace

TEST(DataPaths, FreshInstallationUsesTheApplicationDataFolder) {
  Layout l;
  // With neither a flag nor a pointer file the default applies, and a missing pointer does not
  // count as a broken one.
  auto p = resolve_data_paths(l.app_data, l.program);
  EXPECT_EQ(p.data_root, l.app_data);
  EXPECT_EQ(p.db_path, l.app_data / "kavelo_pro.db");
  EXPECT_FALSE(p.is_portable);
  EXPECT_FALSE(p.pointer_broken);
}

TEST(DataPaths, PortableFlagAsFileOrFolderWinsOverThePointer) {
  for (bool as_folder : {false, true}) {
    Layout l;
    if (as_folder) fs::create_directories(l.program / "portable.flag");
    else write(l.program / "portable.flag", "");
    // The pointer is made fully valid, with its folder and database present, so the result can
    // only be portable if the flag is looked at first.
    fs::create_directories(l.moved);
    write(l.moved / "kavelo_pro.db", "x");
    write(l.app_data / "db_location.txt", l.moved.string());

    auto p = resolve_data_paths(l.app_data, l.program);
    EXPECT_TRUE(p.is_portable);
    EXPECT_FALSE(p.pointer_broken);
    EXPECT_EQ(p.data_root, l.program / "Data");
    EXPECT_EQ(p.db_path, l.program / "Data" / "kavelo_pro.db");
    EXPECT_TRUE(fs::is_directory(l.program / "Data")) << "Data is created";
  }
}

TEST(DataPaths, NoProgramFolderMeansNotPortable) {
  Layout l;
  // Without a program folder there is nowhere to look for the flag, so the decision goes on to the
  // application data folder.
  auto p = resolve_data_paths(l.app_data, std::nullopt);
  EXPECT_FALSE(p.is_portable);
  EXPECT_EQ(p.data_root, l.app_data);
}

TEST(DataPaths, PointerFile) {
  // Text that is blank or not UTF-8 is treated as no pointer. A readable path that leads to no
  // database is reported as broken. The UTF-8 byte-order mark is not trimmed as white space, so it
  // spoils the path and lands in the second group. The UTF-16 case passes its length of 6, because
  // a plain literal would end at the first NUL.
  const PointerCase cases[] = {
      {"plain path", "{moved}", true, Expect::moved},
      {"trailing line end", "{moved}\r\n", true, Expect::moved},
      {"surrounding spaces and tabs", "  \t{moved}  ", true, Expect::moved},
      {"no-break space and line separator trimmed", "\xC2\xA0{moved}\xE2\x80\xA8", true, Expect::moved},
      {"empty", "", true, Expect::default_ok},
      {"only white space", " \n\t ", true, Expect::default_ok},
      {"not UTF-8", "\xFF\xFE/x\x00", true, Expect::default_ok},
      {"UTF-16 with its byte-order mark", std::string("\xFF\xFE/\0t\0", 6), true, Expect::default_ok},
      {"UTF-8 byte-order mark stays part of the path", "\xEF\xBB\xBF{moved}", true, Expect::default_broken},
      {"folder without the database", "{moved}", false, Expect::default_broken},
      {"folder that does not exist", "{moved}/gone", false, Expect::default_broken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Layout l;
    fs::create_directories(l.moved);
    if (c.db_in_moved) write(l.moved / "kavelo_pro.db", "x");
    std::string text = c.pointer;
    // 7 is the length of "{moved}". Text around it stays, so "{moved}/gone" becomes a missing
    // subfolder of a folder that does exist; cases without the placeholder are written unchanged.
    if (auto at = text.find("{moved}"); at != std::string::npos) text.replace(at, 7, l.moved.string());
    write(l.app_data / "db_location.txt", text);

    auto p = resolve_data_paths(l.app_data, l.program);
    EXPECT_FALSE(p.is_portable);
    switch (c.expect) {
      case Expect::moved:
        EXPECT_EQ(p.data_root, l.moved);
        EXPECT_EQ(p.db_path, l.moved / "kavelo_pro.db");
        EXPECT_FALSE(p.pointer_broken);
        break;
      case Expect::default_ok:
      case Expect::default_broken:
        EXPECT_EQ(p.data_root, l.app_data);
        EXPECT_EQ(p.db_path, l.app_data / "kavelo_pro.db");
        // Both default outcomes share the path checks above, and the flag alone tells them apart.
        EXPECT_EQ(p.pointer_broken, c.expect == Expect::default_broken);
        break;
      case Expect::portable:
        break;
    }
    // Unlike the portable Data folder, a pointer's target is only looked at. Creating it would
    // hide a missing drive or a deleted folder behind an empty one.
    EXPECT_FALSE(fs::exists(l.moved / "gone")) << "the named folder is never created";
  }
}

TEST(DataPaths, DatabaseNameThatIsAFolderCountsAsPresent) {
  Layout l;
  // The check asks whether the name exists, not whether it is a regular file, so a folder called
  // kavelo_pro.db keeps the pointer valid.
  fs::create_directories(l.moved / "kavelo_pro.db");
  write(l.app_data / "db_location.txt", l.moved.string());
  auto p = resolve_data_paths(l.app_data, l.program);
  EXPECT_EQ(p.data_root, l.moved);
  EXPECT_FALSE(p.pointer_broken);
}

// A failed pointer write can leave a folder under the pointer's name: it
// reads as no pointer at all, not as a crash.
TEST(DataPaths, PointerThatIsAFolderMeansTheDefault) {
  Layout l;
  fs::create_directories(l.app_data / "db_location.txt");
  auto p = resolve_data_paths(l.app_data, l.program);
  EXPECT_EQ(p.data_root, l.app_data);
  EXPECT_EQ(p.db_path, l.app_data / "kavelo_pro.db");
  EXPECT_FALSE(p.pointer_broken);
}
