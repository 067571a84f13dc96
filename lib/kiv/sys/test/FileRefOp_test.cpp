#include "kiv/sys/FileRefOp.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/sys/File.h"
#include "kiv/sys/FileOp.h"
#include "kiv/sys/FileRefFactory.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kiv::sys::File;
using kiv::sys::FileRef;
using kiv::sys::FileRefFactory;
using kiv::sys::FileRefOp;
using FileRefSPtr = FileRefOp::FileRefSPtr;

void write_text(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void make_dir(const std::string &path) {
  ASSERT_EQ(::mkdir(path.c_str(), 0777), 0) << path;
}

FileRefSPtr ref_of(const std::string &path) {
  FileRefSPtr ref = FileRefFactory::from_utf8_path(path);
  EXPECT_NE(ref.get(), nullptr) << path;
  return ref;
}

bool exists(const std::string &path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> paths_of(const FileRefOp::FileRefList &list) {
  std::vector<std::string> paths;
  for (const FileRef &ref : list) {
    paths.push_back(ref.to_utf8_path());
  }
  return paths;
}

// The text of the run-time error that fn raises, or "" when it raises none.
template <class F>
std::string error_of(F fn) {
  try {
    fn();
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return "";
}

// tmp/a/b/c with a file at each level:
//   a, a/fa, a/b, a/b/fb, a/b/c, a/b/c/fc, top
struct Tree {
  kiv::test::TempDir tmp;
  Tree() {
    make_dir(tmp / "a");
    make_dir(tmp / "a/b");
    make_dir(tmp / "a/b/c");
    write_text(tmp / "a/fa", "a");
    write_text(tmp / "a/b/fb", "b");
    write_text(tmp / "a/b/c/fc", "c");
    write_text(tmp / "top", "t");
  }
};

TEST(FileRefOp, UpClimbsToTheRootAndStaysThere) {
  Tree t;
  const FileRefSPtr c = ref_of(t.tmp / "a/b/c");
  EXPECT_EQ(FileRefOp::up(*c)->to_utf8_path(), t.tmp / "a/b");
  EXPECT_EQ(FileRefOp::up(c, 3)->to_utf8_path(), t.tmp.path());
  // A count of 0 or less still goes up one level.
  EXPECT_EQ(FileRefOp::up(c, 0)->to_utf8_path(), t.tmp / "a/b");
  EXPECT_EQ(FileRefOp::up(c, -5)->to_utf8_path(), t.tmp / "a/b");
  EXPECT_EQ(FileRefOp::up(FileRefSPtr()).get(), nullptr);
  EXPECT_EQ(FileRefOp::up(FileRefSPtr(), 2).get(), nullptr);

  const FileRefSPtr root = ref_of("/");
  EXPECT_EQ(FileRefOp::up(*root)->to_utf8_path(), "/");
  EXPECT_EQ(FileRefOp::up(root, 100)->to_utf8_path(), "/");
  EXPECT_EQ(FileRefOp::up(ref_of("/tmp"))->to_utf8_path(), "/");
}

TEST(FileRefOp, EnterFindsExistingChildrenOnly) {
  Tree t;
  const FileRefSPtr top = ref_of(t.tmp.path());
  EXPECT_EQ(FileRefOp::enter(*top, "a")->to_utf8_path(), t.tmp / "a");
  EXPECT_EQ(FileRefOp::enter(*top, "a/b/c/fc")->to_utf8_path(), t.tmp / "a/b/c/fc");
  EXPECT_EQ(FileRefOp::enter(*top, "missing").get(), nullptr);
  EXPECT_EQ(FileRefOp::enter(*ref_of("/"), "tmp")->to_utf8_path(), "/tmp");
}

TEST(FileRefOp, MkdirCreatesOneLevelOrAcceptsAnExistingFolder) {
  Tree t;
  const FileRefSPtr top = ref_of(t.tmp.path());
  const FileRefSPtr made = FileRefOp::mkdir(*top, "new");
  ASSERT_NE(made.get(), nullptr);
  EXPECT_TRUE(made->is_directory());
  EXPECT_EQ(made->to_utf8_path(), t.tmp / "new");

  kiv::test::LogCapture cap;
  const FileRefSPtr again = FileRefOp::mkdir(*top, "a");
  ASSERT_NE(again.get(), nullptr);
  EXPECT_EQ(again->to_utf8_path(), t.tmp / "a");
  const auto lines = cap.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, kiv::odbg::Debugger::Level_INFO);
  EXPECT_EQ(lines[0].text, "mkdir(): Path " + (t.tmp / "a") + " already exists.");
}

TEST(FileRefOp, MkdirFailuresAreLoggedAndRaised) {
  Tree t;
  const FileRefSPtr top = ref_of(t.tmp.path());
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(error_of([&] { FileRefOp::mkdir(*ref_of(t.tmp / "top"), "x"); }), "kiv::sys::mkdir(): Not a directory.");
    EXPECT_TRUE(cap.contains("mkdir(): Path \"" + (t.tmp / "top") + "\" is not a directory."));
  }
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(error_of([&] { FileRefOp::mkdir(*top, "x/y"); }),
              "kiv::sys::FileRefOp::mkdir(): Failed to create directory.");
    EXPECT_TRUE(cap.contains("mkdir(): Failed to create directory \"" + (t.tmp / "x/y") +
                             "\". Returned Windows error code 0x2."));
    EXPECT_FALSE(exists(t.tmp / "x"));
  }
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(error_of([&] { FileRefOp::mkdir(*top, "bad\xFF"); }), "kiv::sys::mkdir(): UTF-8 conversion error.");
    EXPECT_TRUE(cap.contains("mkdir(): UTF-8 conversion error."));
  }
}

TEST(FileRefOp, LsListsTheFolderAloneAndLsrPutsEachFolderBeforeItsContents) {
  Tree t;
  const FileRefSPtr top = ref_of(t.tmp.path());
  FileRefOp::FileRefList list;
  list.push_back(*top); // replaced, not appended to

  FileRefOp::ls(list, *top);
  std::vector<std::string> flat = paths_of(list);
  std::sort(flat.begin(), flat.end());
  EXPECT_EQ(flat, (std::vector<std::string>{t.tmp / "a", t.tmp / "top"}));

  FileRefOp::lsr(list, *top);
  const std::vector<std::string> deep = paths_of(list);
  const std::set<std::string> expected{t.tmp / "a",     t.tmp / "a/fa",   t.tmp / "a/b",  t.tmp / "a/b/fb",
                                       t.tmp / "a/b/c", t.tmp / "a/b/c/fc", t.tmp / "top"};
  EXPECT_EQ(std::set<std::string>(deep.begin(), deep.end()), expected);
  EXPECT_EQ(deep.size(), expected.size());
  // Every entry comes after its folder's entry.
  for (std::size_t i = 0; i < deep.size(); ++i) {
    const std::string parent = deep[i].substr(0, deep[i].rfind('/'));
    if (parent == t.tmp.path()) {
      continue;
    }
    const auto pos = std::find(deep.begin(), deep.end(), parent) - deep.begin();
    EXPECT_LT(static_cast<std::size_t>(pos), i) << deep[i];
  }
  // Depth first: a folder's contents come right after it, before its next sibling.
  const auto a_pos = std::find(deep.begin(), deep.end(), t.tmp / "a") - deep.begin();
  for (std::size_t i = static_cast<std::size_t>(a_pos) + 1; i < static_cast<std::size_t>(a_pos) + 6; ++i) {
    EXPECT_EQ(deep[i].rfind(t.tmp / "a/", 0), 0u) << deep[i];
  }

  make_dir(t.tmp / "empty");
  FileRefOp::ls(list, *ref_of(t.tmp / "empty"));
  EXPECT_TRUE(list.empty());
  FileRefOp::lsr(list, *ref_of(t.tmp / "empty"));
  EXPECT_TRUE(list.empty());
}

TEST(FileRefOp, ListingAFileIsRaised) {
  Tree t;
  FileRefOp::FileRefList list;
  for (const bool rec : {false, true}) {
    kiv::test::LogCapture cap;
    EXPECT_EQ(error_of([&] {
                if (rec) {
                  FileRefOp::lsr(list, *ref_of(t.tmp / "top"));
                } else {
                  FileRefOp::ls(list, *ref_of(t.tmp / "top"));
                }
              }),
              "kiv::sys::FileRefOp::ls_rec(): Not a directory.");
    EXPECT_TRUE(cap.contains("FileRefOp::ls_rec(): Path \"" + (t.tmp / "top") + "\" is not a directory."));
  }
}

TEST(FileRefOp, NameThatIsNotUtf8StopsTheListing) {
  Tree t;
  write_text(t.tmp / "a/b/bad\xFF", "");
  FileRefOp::FileRefList list;
  kiv::test::LogCapture cap;
  EXPECT_EQ(error_of([&] { FileRefOp::lsr(list, *ref_of(t.tmp.path())); }), "kiv::sys::FileRefOp::ls_rec(): Failed.");
  EXPECT_TRUE(cap.contains("FileRefOp::ls_rec(): UTF-16 conversion error."));
  // What was listed before the failure stays.
  const std::vector<std::string> paths = paths_of(list);
  EXPECT_NE(std::find(paths.begin(), paths.end(), t.tmp / "a/b"), paths.end());
}

TEST(FileRefOp, UnreadableFolderAddsNothing) {
  Tree t;
  ASSERT_EQ(::chmod(t.tmp.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((t.tmp / "a/b").c_str(), 0), 0);
  const std::set<std::string> expected{t.tmp / "a", t.tmp / "a/fa", t.tmp / "a/b", t.tmp / "top"};
  const auto listed_as_expected = [&] {
    FileRefOp::FileRefList list;
    FileRefOp::lsr(list, *ref_of(t.tmp.path()));
    const std::vector<std::string> paths = paths_of(list);
    return paths.size() == expected.size() && std::set<std::string>(paths.begin(), paths.end()) == expected;
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(listed_as_expected());
  } else {
    // Permissions do not restrict the super-user: list as another user.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && listed_as_expected();
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ::chmod((t.tmp / "a/b").c_str(), 0700);
}

TEST(FileRefOp, LinksToFoldersAreListedButNotWalked) {
  Tree t;
  // A link back up the tree would make the walk endless.
  ASSERT_EQ(::symlink(t.tmp.path().c_str(), (t.tmp / "a/b/loop").c_str()), 0);
  FileRefOp::FileRefList list;
  FileRefOp::lsr(list, *ref_of(t.tmp.path()));
  const std::vector<std::string> paths = paths_of(list);
  EXPECT_EQ(paths.size(), 8u);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), t.tmp / "a/b/loop"), 1);
}

// The path of a reference without refreshing its record (to_utf8_path would
// read it again).
std::string stored_path(const FileRef &ref) {
  FileRef::Storage data;
  ref.save(data);
  return std::string(data.begin(), data.end());
}

// "" when every listed entry holds what a reference made from its path holds,
// else the first difference.
std::string listed_vs_made(const FileRefOp::FileRefList &list) {
  for (const FileRef &entry : list) {
    const std::string path = stored_path(entry);
    const FileRefSPtr made = FileRefFactory::from_utf8_path(path);
    if (made.get() == nullptr) {
      return path + ": no reference from the path";
    }
    const kiv::util::FileDescriptor &a = entry.get_info();
    const kiv::util::FileDescriptor &b = made->get_info();
    if (!(entry == *made) || a.get_name() != b.get_name() || a.get_length() != b.get_length() ||
        a.is_directory() != b.is_directory() || a.is_read_only() != b.is_read_only() ||
        a.is_hidden() != b.is_hidden() || a.is_system() != b.is_system() ||
        a.get_creation_date().get() != b.get_creation_date().get() ||
        a.get_modification_date().get() != b.get_modification_date().get()) {
      return path + ": record differs";
    }
  }
  return "";
}

TEST(FileRefOp, ListedEntriesHoldWhatAReferenceOfTheirPathReads) {
  Tree t;
  write_text(t.tmp / ".hidden", "12345");
  write_text(t.tmp / "a/ro", "r");
  write_text(t.tmp / "a/rw", "w");
  ASSERT_EQ(::chmod((t.tmp / "a/ro").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((t.tmp / "a/rw").c_str(), 0666), 0);
  ASSERT_EQ(::symlink((t.tmp / "top").c_str(), (t.tmp / "to_file").c_str()), 0);
  ASSERT_EQ(::symlink((t.tmp / "a").c_str(), (t.tmp / "to_dir").c_str()), 0);
  ASSERT_EQ(::symlink((t.tmp / "none").c_str(), (t.tmp / "dangling").c_str()), 0);
  ASSERT_EQ(::chmod(t.tmp.path().c_str(), 0755), 0);

  const auto check = [&]() -> std::string {
    FileRefOp::FileRefList list;
    FileRefOp::lsr(list, *FileRefFactory::from_utf8_path(t.tmp.path()));
    std::string diff = listed_vs_made(list);
    std::map<std::string, const FileRef *> by_path;
    for (const FileRef &entry : list) {
      by_path[stored_path(entry)] = &entry;
    }
    // The link to nothing is left out, the link to a folder not walked.
    const std::set<std::string> expected{
        t.tmp / "a",   t.tmp / "a/fa",     t.tmp / "a/b",     t.tmp / "a/b/fb", t.tmp / "a/b/c",  t.tmp / "a/b/c/fc",
        t.tmp / "top", t.tmp / ".hidden",  t.tmp / "a/ro",    t.tmp / "a/rw",   t.tmp / "to_file", t.tmp / "to_dir"};
    std::set<std::string> got;
    for (const auto &item : by_path) {
      got.insert(item.first);
    }
    if (diff.empty() && (got != expected || list.size() != expected.size())) {
      diff = "unexpected entries";
    }
    // Records of links describe their targets.
    if (diff.empty() && !(by_path[t.tmp / "to_dir"]->is_directory() &&
                          by_path[t.tmp / "to_file"]->get_info().get_length() == 1 &&
                          by_path[t.tmp / ".hidden"]->is_hidden() && !by_path[t.tmp / "top"]->is_hidden() &&
                          by_path[t.tmp / ".hidden"]->get_info().get_length() == 5 &&
                          by_path[t.tmp / "a/ro"]->is_read_only() && !by_path[t.tmp / "a/rw"]->is_read_only())) {
      diff = "wrong flags";
    }
    return diff;
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(check(), "");
  } else {
    // The super-user may write everything: look as another user.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check().empty();
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

TEST(FileRefOp, EntriesOfTheRootFolderHaveOneLeadingDelimiter) {
  FileRefOp::FileRefList list;
  FileRefOp::ls(list, *ref_of("/"));
  ASSERT_FALSE(list.empty());
  for (const FileRef &entry : list) {
    const std::string name = entry.get_name();
    EXPECT_EQ(stored_path(entry), "/" + name);
    const FileRefSPtr made = FileRefFactory::from_utf8_path("/" + name);
    ASSERT_NE(made.get(), nullptr) << name;
    EXPECT_TRUE(entry == *made) << name;
    EXPECT_EQ(entry.is_directory(), made->is_directory()) << name;
  }
}

TEST(FileRefOp, RmRemovesFilesAndEmptyFoldersOnly) {
  Tree t;
  FileRefOp::rm(*ref_of(t.tmp / "a/b/c/fc"));
  EXPECT_FALSE(exists(t.tmp / "a/b/c/fc"));
  FileRefOp::rm(*ref_of(t.tmp / "a/b/c"));
  EXPECT_FALSE(exists(t.tmp / "a/b/c"));

  kiv::test::LogCapture cap;
  EXPECT_EQ(error_of([&] { FileRefOp::rm(*ref_of(t.tmp / "a")); }),
            "kiv::sys::FileRefOp::rm(): Failed to delete file or directory.");
  EXPECT_TRUE(cap.contains("rm(): Failed to delete directory \"" + (t.tmp / "a") + "\". Returned Windows error code 0x"));
  EXPECT_TRUE(exists(t.tmp / "a/fa"));
}

TEST(FileRefOp, RmrRemovesContentsBeforeFolders) {
  Tree t;
  FileRefOp::rmr(*ref_of(t.tmp / "a"));
  EXPECT_FALSE(exists(t.tmp / "a"));
  EXPECT_TRUE(exists(t.tmp / "top"));
  FileRefOp::rmr(*ref_of(t.tmp / "top"));
  EXPECT_FALSE(exists(t.tmp / "top"));
}

TEST(FileRefOp, RemovingALinkLeavesItsTarget) {
  Tree t;
  kiv::test::TempDir outside;
  write_text(outside / "keep", "k");
  ASSERT_EQ(::symlink(outside.path().c_str(), (t.tmp / "a/b/out").c_str()), 0);
  ASSERT_EQ(::symlink(outside.path().c_str(), (t.tmp / "link").c_str()), 0);

  FileRefOp::rm(*ref_of(t.tmp / "link"));
  EXPECT_FALSE(exists(t.tmp / "link"));
  FileRefOp::rmr(*ref_of(t.tmp / "a"));
  EXPECT_FALSE(exists(t.tmp / "a"));
  EXPECT_EQ(kiv::test::read_file(outside / "keep"), "k");
}

TEST(FileRefOp, MvRenamesAndReplacesAnExistingFile) {
  Tree t;
  const FileRefSPtr dir = ref_of(t.tmp / "a/b");
  const FileRefSPtr moved = FileRefOp::mv(*ref_of(t.tmp / "top"), *dir, "fb");
  ASSERT_NE(moved.get(), nullptr);
  EXPECT_EQ(moved->to_utf8_path(), t.tmp / "a/b/fb");
  EXPECT_EQ(kiv::test::read_file(t.tmp / "a/b/fb"), "t");
  EXPECT_FALSE(exists(t.tmp / "top"));

  // Folders move too.
  const FileRefSPtr c2 = FileRefOp::mv(*ref_of(t.tmp / "a/b/c"), *ref_of(t.tmp.path()), "c2");
  ASSERT_NE(c2.get(), nullptr);
  EXPECT_TRUE(c2->is_directory());
  EXPECT_EQ(kiv::test::read_file(t.tmp / "c2/fc"), "c");
}

TEST(FileRefOp, CpOverwritesAndKeepsTheSource) {
  Tree t;
  const FileRefSPtr copy = FileRefOp::cp(*ref_of(t.tmp / "top"), *ref_of(t.tmp / "a"), "fa");
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_EQ(copy->to_utf8_path(), t.tmp / "a/fa");
  EXPECT_EQ(kiv::test::read_file(t.tmp / "a/fa"), "t");
  EXPECT_EQ(kiv::test::read_file(t.tmp / "top"), "t");
  const FileRefSPtr fresh = FileRefOp::cp(*ref_of(t.tmp / "top"), *ref_of(t.tmp / "a"), "new");
  ASSERT_NE(fresh.get(), nullptr);
  EXPECT_EQ(kiv::test::read_file(t.tmp / "a/new"), "t");
}

TEST(FileRefOp, MvAndCpFailuresGiveNull) {
  Tree t;
  const FileRefSPtr top = ref_of(t.tmp.path());
  {
    // A name that is not UTF-8 is refused before anything is tried.
    kiv::test::LogCapture cap;
    EXPECT_EQ(FileRefOp::mv(*ref_of(t.tmp / "top"), *top, "x\xFF").get(), nullptr);
    EXPECT_EQ(FileRefOp::cp(*ref_of(t.tmp / "top"), *top, "x\xFF").get(), nullptr);
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_TRUE(exists(t.tmp / "top"));
  }
  {
    // A folder cannot replace a folder that has contents.
    kiv::test::LogCapture cap;
    make_dir(t.tmp / "d");
    EXPECT_EQ(FileRefOp::mv(*ref_of(t.tmp / "d"), *top, "a").get(), nullptr);
    EXPECT_TRUE(cap.contains("mv(): Failed to move " + (t.tmp / "d") + " to " + (t.tmp / "a") +
                             ". Returned Windows error code 0x"));
  }
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(FileRefOp::cp(*ref_of(t.tmp / "a"), *top, "a2").get(), nullptr);
    EXPECT_TRUE(cap.contains("cp(): Failed to copy " + (t.tmp / "a") + " to " + (t.tmp / "a2") +
                             ". Returned Windows error code 0x"));
    EXPECT_FALSE(exists(t.tmp / "a2"));
  }
  // No temporary copy is left behind.
  FileRefOp::FileRefList list;
  FileRefOp::ls(list, *top);
  for (const FileRef &ref : list) {
    EXPECT_EQ(ref.get_name().find(".kiv-copy-"), std::string::npos) << ref.get_name();
  }
}

} // namespace
