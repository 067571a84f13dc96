#include "FakeTool.h"

#include "sys_win32/DirectorySelector.h"
#include "sys_win32/FileSelector.h"
#include "sys_win32/SimpleMessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>

using sys::FileSelector;

namespace {

bool has_arg(const std::vector<std::string> &args, const std::string &arg) {
  return std::find(args.begin(), args.end(), arg) != args.end();
}

} // namespace

TEST(SysMessageBox, YesAndNoAnswerZeroAndOne) {
  FakeTool zenity("zenity");
  zenity.answer("", 0);
  EXPECT_EQ(sys::SimpleMessageBox::ask("Caption", "Load it?", 2, 0), 0);
  zenity.answer("", 1);
  EXPECT_EQ(sys::SimpleMessageBox::ask("Caption", "Load it?", 2, 1), 1);
  zenity.answer("", 5);
  EXPECT_EQ(sys::SimpleMessageBox::ask("Caption", "Load it?", 1, 0), -1);
  const auto runs = zenity.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(has_arg(runs[0], "--question"));
  EXPECT_TRUE(has_arg(runs[0], "--ok-label=Yes"));
  EXPECT_TRUE(has_arg(runs[0], "--cancel-label=No"));
  EXPECT_FALSE(has_arg(runs[0], "--default-cancel"));
  EXPECT_TRUE(has_arg(runs[1], "--default-cancel"));
  EXPECT_TRUE(has_arg(runs[2], "--ok-label=OK"));
}

TEST(SysMessageBox, TextsReachZenityAsArgumentsUntouched) {
  FakeTool zenity("zenity");
  zenity.answer("", 0);
  const std::string marker = zenity.dir_entry("pwned");
  const std::string hostile = "it's \"$(touch " + marker + ")\"; `touch " + marker + "` & *";
  EXPECT_EQ(sys::SimpleMessageBox::ask(hostile, hostile, 0, 0), 0);
  const auto runs = zenity.runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(has_arg(runs[0], "--info"));
  EXPECT_TRUE(has_arg(runs[0], "--title=" + hostile));
  EXPECT_TRUE(has_arg(runs[0], "--text=" + hostile));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(SysMessageBox, NoZenityOrAnUnknownButtonSetAnswersMinusOne) {
  kiv::test::TempDir empty;
  {
    kiv::test::ScopedEnv path("PATH", empty.path());
    EXPECT_EQ(sys::SimpleMessageBox::ask("a", "b", 0, 0), -1);
  }
  FakeTool zenity("zenity");
  EXPECT_EQ(sys::SimpleMessageBox::ask("a", "b", 3, 0), -1);
  EXPECT_TRUE(zenity.runs().empty());
}

TEST(SysFileSelector, AChosenNameGetsTheActiveFiltersExtension) {
  struct Case {
    const char *chosen;
    const char *expected;
  };
  const Case cases[] = {
      {"/home/u/preset\n", "/home/u/preset.abc"},
      {"/home/u/my.bank\n", "/home/u/my.bank"},
      {"/home/u/dir.old/preset\n", "/home/u/dir.old/preset.abc"},
  };
  FakeTool zenity("zenity");
  for (const Case &c : cases) {
    FileSelector sel;
    sel.set_filter_list({{"All files", "*.*"}, {"Banks", "*.abc"}});
    sel.set_active_filter(1);
    zenity.answer(c.chosen, 0);
    EXPECT_EQ(sel.select_file_for_saving(), 0);
    EXPECT_EQ(sel.get_filename(), c.expected);
  }
}

TEST(SysFileSelector, FiltersAndTheStartNameAreGivenToZenity) {
  FakeTool zenity("zenity");
  zenity.answer("/x/y.abc\n", 0);
  FileSelector sel;
  sel.set_title("Load bank");
  sel.set_filename("/home/u/banks/first.abc");
  sel.set_filter_list({{"All files", "*.*"}, {"Banks", "*.abc,*.xyz"}});
  sel.set_active_filter(1);
  EXPECT_EQ(sel.select_file_for_opening(), 0);
  const auto runs = zenity.runs();
  ASSERT_EQ(runs.size(), 1u);
  const std::vector<std::string> expected{"--file-selection", "--title=Load bank", "--filename=/home/u/banks/first.abc",
                                          "--file-filter=Banks | *.abc *.xyz", "--file-filter=All files | *.*"};
  EXPECT_EQ(runs[0], expected);
  EXPECT_EQ(sel.get_active_filter(), 1);
}

TEST(SysFileSelector, CancelAnswersOneAndFailuresMinus1024) {
  FakeTool zenity("zenity");
  FileSelector sel;
  sel.set_filename("/keep/me");
  zenity.answer("", 1);
  EXPECT_EQ(sel.select_file_for_opening(), 1);
  zenity.answer("", 5);
  EXPECT_EQ(sel.select_file_for_opening(), -1024);
  zenity.answer("/" + std::string(1100, 'a') + "\n", 0);
  EXPECT_EQ(sel.select_file_for_opening(), -1024);
  EXPECT_EQ(sel.get_filename(), "/keep/me");
  kiv::test::TempDir empty;
  kiv::test::ScopedEnv path("PATH", empty.path());
  EXPECT_EQ(sel.select_file_for_opening(), -1024);
}

TEST(SysFileSelector, ANewFilterListLimitsTheActiveFilter) {
  FileSelector sel;
  ASSERT_EQ(sel.get_filter_list().size(), 1u);
  EXPECT_EQ(sel.get_filter_list()[0]._name, "All files");
  EXPECT_EQ(sel.get_filter_list()[0]._pattern, "*.*");
  sel.set_filter_list({{"A", "*.a"}, {"B", "*.b"}, {"C", "*.c"}});
  sel.set_active_filter(2);
  sel.set_filter_list({{"A", "*.a"}, {"B", "*.b"}});
  EXPECT_EQ(sel.get_active_filter(), 1);
  sel.set_filter_list({{"N", "none"}});
  EXPECT_EQ(sel.get_active_filter(), 0);
  sel.set_filename("x");
  sel.complete_file_extension();
  EXPECT_EQ(sel.get_filename(), "x");
}

TEST(SysDirectorySelector, AChosenFolderIsStoredAndCancelKeepsTheOld) {
  FakeTool zenity("zenity");
  sys::DirectorySelector sel;
  sel.set_dir_path("/home/u");
  sel.set_title("Meta-presets");
  zenity.answer("/home/u/banks\n", 0);
  EXPECT_EQ(sel.select_directory(), 0);
  EXPECT_EQ(sel.get_dir_path(), "/home/u/banks");
  zenity.answer("", 1);
  EXPECT_EQ(sel.select_directory(), 1);
  EXPECT_EQ(sel.get_dir_path(), "/home/u/banks");
  zenity.answer("\n", 0);
  EXPECT_EQ(sel.select_directory(), -1023);
  zenity.answer("", 7);
  EXPECT_EQ(sel.select_directory(), -1024);
  const auto runs = zenity.runs();
  ASSERT_EQ(runs.size(), 4u);
  const std::vector<std::string> expected{"--file-selection", "--directory", "--title=Meta-presets",
                                          "--filename=/home/u/"};
  EXPECT_EQ(runs[0], expected);
}
