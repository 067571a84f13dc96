#include "kiv/lurn/BlacklistMgr.h"
#include "kiv/lurn/ScanTaskMgr.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/util/Date.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using kiv::lurn::BlacklistMgr;
using kiv::lurn::ScanTaskMgr;
using kiv::util::Date;

kiv::sys::FileRef file_ref(const std::string &path) {
  auto sptr = kiv::sys::FileRefFactory::from_utf8_path(path);
  EXPECT_NE(sptr.get(), nullptr) << path;
  return *sptr;
}

void write_text(const std::string &path, const std::string &text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

std::string date_text(const Date &d) {
  char buf[Date::PRINT_LEN_MAX + 1];
  d.print(buf);
  return buf;
}

const Date D(2024, 2, 14, 9, 30, 12.0);
const std::string DT = date_text(D); // "Thu Mar 15 09:30:12 2024"

TEST(BlacklistMgr, LibraryEntriesMatchOnExactPathAndWholeSecond) {
  BlacklistMgr mgr;
  mgr.add_lib("/opt/Lib.so", D);
  struct Case {
    const char *path;
    Date date;
    bool match;
  };
  const Case cases[] = {
      {"/opt/Lib.so", D, true},
      {"/opt/Lib.so", Date(2024, 2, 14, 9, 30, 12.345), true},
      {"/opt/Lib.so", Date(2024, 2, 14, 9, 30, 13.0), false},
      {"/opt/Lib.so", Date(2024, 2, 14, 9, 30, 11.999), false},
      {"/opt/lib.so", D, false},
      {"/opt/Lib.so ", D, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(mgr.is_blacklisted(std::string(c.path), c.date), c.match) << c.path << " " << date_text(c.date);
  }
}

TEST(BlacklistMgr, PlugInEntriesMatchByIdentifierAloneOrWithTheirLibrary) {
  BlacklistMgr mgr;
  mgr.add_plug("P", "/opt/L.so", D);
  EXPECT_TRUE(mgr.is_blacklisted(std::string("P")));
  EXPECT_FALSE(mgr.is_blacklisted(std::string("Q")));
  EXPECT_TRUE(mgr.is_blacklisted("P", "/opt/L.so", Date(2024, 2, 14, 9, 30, 12.5)));
  EXPECT_FALSE(mgr.is_blacklisted("P", "/opt/L.so", Date(2024, 2, 14, 9, 30, 13.0)));
  EXPECT_FALSE(mgr.is_blacklisted("P", "/opt/M.so", D));
  EXPECT_FALSE(mgr.is_blacklisted(std::string("/opt/L.so"), D)); // the library itself is not
  mgr.clear();
  EXPECT_FALSE(mgr.is_blacklisted(std::string("P")));
}

TEST(BlacklistMgr, LibraryFilesAreReadUpToTheFirstBadEntry) {
  struct Case {
    std::string text;
    std::size_t nbr;
    const char *line; // expected log line, or null
  };
  const std::string E1 = "/a.so\n" + DT + "\n";
  const std::string E2 = "/b.so\n" + DT + "\n";
  const Case cases[] = {
      {E1 + E2, 2, nullptr},
      {E1 + "/b.so\n" + DT, 2, nullptr}, // no final line feed
      {E1 + "/b.so\nnot a date\n" + E2, 1, "add_libs_from_blacklist_file(): Invalid date string for \""},
      {E1 + "/b.so", 1, nullptr}, // a path without its date
      {E1 + "/b.so\n", 1, "add_libs_from_blacklist_file(): Invalid date string for \""},
      {"", 0, nullptr},
      {"\n\n\n", 0, "Invalid date string"},
      {E1 + E1, 2, nullptr}, // duplicates stay
  };
  kiv::test::TempDir dir;
  const std::string path = dir / "lib_blacklist.txt";
  for (const auto &c : cases) {
    write_text(path, c.text);
    BlacklistMgr mgr;
    kiv::test::LogCapture cap;
    mgr.add_libs_from_blacklist_file(file_ref(path));
    ASSERT_EQ(mgr.use_blacklist_lib().size(), c.nbr) << c.text;
    if (c.nbr > 0) {
      EXPECT_EQ(mgr.use_blacklist_lib()[0]._lib_path, "/a.so");
      EXPECT_TRUE(mgr.is_blacklisted(std::string("/a.so"), D));
    }
    if (c.line != nullptr) {
      EXPECT_TRUE(cap.contains(c.line)) << c.text;
    }
    if (c.nbr == 1 && c.line != nullptr) {
      // The line names the file.
      EXPECT_TRUE(cap.contains("add_libs_from_blacklist_file(): Invalid date string for \"" + path + "\"."));
    }
  }
}

TEST(BlacklistMgr, PlugInFilesNeedTheirThreeLines) {
  struct Case {
    std::string text;
    std::size_t nbr;
  };
  const std::string E1 = "/a.so\n" + DT + "\nP1\n";
  const Case cases[] = {
      {E1 + "/b.so\n" + DT + "\nP2\n", 2},
      {E1 + "/b.so\n" + DT + "\nP2", 2},
      {E1 + "/b.so\n" + DT, 1}, // last date without a line feed
      {E1 + "/b.so\nbad\nP2\n", 1},
      {E1, 1},
  };
  kiv::test::TempDir dir;
  const std::string path = dir / "plug_blacklist.txt";
  for (const auto &c : cases) {
    write_text(path, c.text);
    BlacklistMgr mgr;
    mgr.add_plugs_from_blacklist_file(file_ref(path));
    ASSERT_EQ(mgr.use_blacklist_plug().size(), c.nbr) << c.text;
    EXPECT_TRUE(mgr.is_blacklisted("P1", "/a.so", D));
  }
  write_text(path, E1 + "/b.so\nbad\nP2\n");
  BlacklistMgr mgr;
  kiv::test::LogCapture cap;
  mgr.add_plugs_from_blacklist_file(file_ref(path));
  EXPECT_TRUE(cap.contains("add_plugs_from_blacklist_file(): Invalid date string for \"" + path + "\"."));
}

TEST(BlacklistMgr, EveryCutOfABlacklistFileIsReadSafely) {
  const std::string text = "/a.so\n" + DT + "\nP1\n/b.so\n" + DT + "\nP2\n";
  kiv::test::TempDir dir;
  const std::string path = dir / "f.txt";
  for (std::size_t len = 0; len <= text.size(); ++len) {
    write_text(path, text.substr(0, len));
    BlacklistMgr mgr;
    mgr.add_plugs_from_blacklist_file(file_ref(path));
    mgr.add_libs_from_blacklist_file(file_ref(path));
    mgr.add_from_task_file(file_ref(path));
    EXPECT_LE(mgr.use_blacklist_plug().size(), 3u);
    EXPECT_LE(mgr.use_blacklist_lib().size(), 2u);
  }
}

TEST(BlacklistMgr, AnOversizedFileAddsNothing) {
  kiv::test::TempDir dir;
  const std::string path = dir / "lib_blacklist.txt";
  write_text(path, "/a.so\n" + DT + "\n");
  std::filesystem::resize_file(path, 104857600);
  BlacklistMgr mgr;
  kiv::test::LogCapture cap;
  mgr.add_libs_from_blacklist_file(file_ref(path));
  EXPECT_TRUE(mgr.use_blacklist_lib().empty());
  EXPECT_TRUE(cap.contains("load_blacklist_file(): File \"" + path + "\" is abnormally big (100 MiB)."));
}

TEST(BlacklistMgr, TaskFilesGiveALibraryOrAPlugInEntry) {
  struct Case {
    std::string text;
    std::size_t nbr_lib;
    std::size_t nbr_plug;
  };
  const Case cases[] = {
      {"/L.so\n" + DT + "\n", 1, 0},
      {"/L.so\n" + DT, 1, 0},
      {"/L.so\n" + DT + "\nP\n", 0, 1},
      {"/L.so\n" + DT + "\nP", 0, 1},
      {"", 0, 0},
      {"/L.so", 0, 0}, // no line feed at all
  };
  kiv::test::TempDir dir;
  const std::string path = dir / "scan_task.txt";
  for (const auto &c : cases) {
    write_text(path, c.text);
    BlacklistMgr mgr;
    mgr.add_from_task_file(file_ref(path));
    EXPECT_EQ(mgr.use_blacklist_lib().size(), c.nbr_lib) << c.text;
    EXPECT_EQ(mgr.use_blacklist_plug().size(), c.nbr_plug) << c.text;
    if (c.nbr_lib == 1) {
      EXPECT_TRUE(mgr.is_blacklisted(std::string("/L.so"), D));
    }
    if (c.nbr_plug == 1) {
      EXPECT_TRUE(mgr.is_blacklisted("P", "/L.so", D));
    }
  }
  // A bad date still records something, but it matches no library.
  write_text(path, "/L.so\nbad date\n");
  BlacklistMgr mgr;
  kiv::test::LogCapture cap;
  mgr.add_from_task_file(file_ref(path));
  ASSERT_EQ(mgr.use_blacklist_lib().size(), 1u);
  EXPECT_EQ(mgr.use_blacklist_lib()[0]._lib_path, "");
  EXPECT_FALSE(mgr.is_blacklisted(std::string("/L.so"), D));
  EXPECT_FALSE(cap.lines().empty());
}

TEST(BlacklistMgr, SavedListsReadBackAndKeepDuplicates) {
  kiv::test::TempDir dir;
  BlacklistMgr mgr;
  mgr.add_lib("/a.so", D);
  mgr.add_lib("/a.so", D);
  mgr.add_plug("P", "/b.so", Date(2020, 0, 0, 0, 0, 59.75));
  ASSERT_EQ(mgr.save_blacklist(file_ref(dir.path())), 0);
  EXPECT_EQ(kiv::test::read_file(dir / "lib_blacklist.txt"), "/a.so\n" + DT + "\n/a.so\n" + DT + "\n");
  EXPECT_EQ(kiv::test::read_file(dir / "plug_blacklist.txt"), "/b.so\nWed Jan 01 00:00:59 2020\nP\n");

  BlacklistMgr back;
  back.add_libs_from_blacklist_file(*BlacklistMgr::collect_blacklist_lib_file(file_ref(dir.path())));
  back.add_plugs_from_blacklist_file(*BlacklistMgr::collect_blacklist_plug_file(file_ref(dir.path())));
  EXPECT_EQ(back.use_blacklist_lib().size(), 2u);
  EXPECT_TRUE(back.is_blacklisted("P", "/b.so", Date(2020, 0, 0, 0, 0, 59.75)));
  EXPECT_EQ(BlacklistMgr::collect_blacklist_task_file(file_ref(dir.path())).get(), nullptr);
  EXPECT_EQ(BlacklistMgr::collect_blacklist_task_path(file_ref(dir.path())), dir / "scan_task.txt");

  // Empty lists write empty files.
  BlacklistMgr empty;
  ASSERT_EQ(empty.save_blacklist(file_ref(dir.path())), 0);
  EXPECT_EQ(kiv::test::read_file(dir / "lib_blacklist.txt"), "");
  EXPECT_EQ(kiv::test::read_file(dir / "plug_blacklist.txt"), "");
}

TEST(BlacklistMgr, ASaveThatCannotWriteReportsBothFailures) {
  kiv::test::TempDir dir;
  std::filesystem::create_directory(dir / "lib_blacklist.txt");
  std::filesystem::create_directory(dir / "plug_blacklist.txt");
  BlacklistMgr mgr;
  mgr.add_lib("/a.so", D);
  kiv::test::LogCapture cap;
  EXPECT_NE(mgr.save_blacklist(file_ref(dir.path())), 0);
  EXPECT_TRUE(cap.contains("save_blacklist(): Error while saving lib blacklist"));
  EXPECT_TRUE(cap.contains("save_blacklist(): Error while saving plugins blacklist"));
  EXPECT_EQ(mgr.use_blacklist_lib().size(), 1u);
}

TEST(ScanTaskMgr, ACrashInsideAPlugInRecordsThePlugIn) {
  kiv::test::TempDir dir;
  const std::string path = dir / "scan_task.txt";
  ScanTaskMgr task(path);
  EXPECT_FALSE(task.is_in_lib_task());

  ASSERT_EQ(task.begin_lib("/L.so", Date(2024, 2, 14, 9, 30, 12.345)), 0);
  EXPECT_TRUE(task.is_in_lib_task());
  EXPECT_EQ(kiv::test::read_file(path), "/L.so\n" + DT + "\n");
  ASSERT_EQ(task.begin_plug("P"), 0);
  EXPECT_TRUE(task.is_in_plug_task());
  EXPECT_EQ(kiv::test::read_file(path), "/L.so\n" + DT + "\nP\n");
  {
    // As if the engine died here.
    BlacklistMgr mgr;
    mgr.add_from_task_file(file_ref(path));
    EXPECT_TRUE(mgr.is_blacklisted("P", "/L.so", Date(2024, 2, 14, 9, 30, 12.345)));
    EXPECT_FALSE(mgr.is_blacklisted(std::string("/L.so"), D));
  }
  ASSERT_EQ(task.end_plug(), 0);
  EXPECT_EQ(kiv::test::read_file(path), "/L.so\n" + DT + "\n");
  {
    BlacklistMgr mgr;
    mgr.add_from_task_file(file_ref(path));
    // The file keeps whole seconds; the caller's date has a fraction.
    EXPECT_TRUE(mgr.is_blacklisted(std::string("/L.so"), Date(2024, 2, 14, 9, 30, 12.345)));
  }
  EXPECT_EQ(task.end_lib(), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(task.remove_task_file(), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(task.remove_task_file(), 0);
}

TEST(ScanTaskMgr, AnUnwritableTaskFileIsReportedAndTheFlagStillSet) {
  kiv::test::TempDir dir;
  ScanTaskMgr task(dir / "missing/scan_task.txt");
  EXPECT_NE(task.begin_lib("/L.so", D), 0);
  EXPECT_TRUE(task.is_in_lib_task());
}

} // namespace
