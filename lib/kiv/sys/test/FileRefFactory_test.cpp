#include "kiv/sys/FileRef.h"
#include "kiv/sys/FileRefFactory.h"

#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using kiv::sys::FileRefFactory;
using kiv::test::LogCapture;
using kiv::test::ScopedEnv;
using kiv::test::TempDir;

std::string self_exe() {
  char buf[8192];
  const ssize_t len = ::readlink("/proc/self/exe", buf, sizeof(buf));
  return len > 0 ? std::string(buf, static_cast<std::size_t>(len)) : std::string();
}

// Removes an environment variable for its lifetime.
class ScopedUnset {
public:
  explicit ScopedUnset(const char *name) : _name(name) {
    const char *old = std::getenv(name);
    _had_old = old != nullptr;
    _old = _had_old ? old : "";
    ::unsetenv(name);
  }
  ~ScopedUnset() {
    if (_had_old) {
      ::setenv(_name.c_str(), _old.c_str(), 1);
    }
  }

private:
  std::string _name;
  std::string _old;
  bool _had_old = false;
};

std::string path_of(const FileRefFactory::FileRefSPtr &ref) {
  return ref.get() == nullptr ? "(null)" : ref->to_utf8_path();
}

TEST(FileRefFactory, GetPathOutsideTheTableGivesNull) {
  EXPECT_EQ(nullptr, FileRefFactory::get_path(FileRefFactory::Path_INVALID).get());
  EXPECT_EQ(nullptr, FileRefFactory::get_path(FileRefFactory::Path_NBR_ELT).get());
  EXPECT_EQ(nullptr, FileRefFactory::get_path(static_cast<FileRefFactory::Path>(-7)).get());
}

TEST(FileRefFactory, CurrentApplicationIsTheProgramFileItself) {
  const auto ref = FileRefFactory::get_path(FileRefFactory::Path_CUR_APPLICATION);
  ASSERT_NE(nullptr, ref.get());
  EXPECT_FALSE(ref->is_directory());
  EXPECT_EQ(self_exe(), ref->to_utf8_path());
  EXPECT_EQ(path_of(FileRefFactory::get_cur_application()), ref->to_utf8_path());
}

// The output of a program started with no arguments; empty when it fails.
std::string run_and_read(const std::string &prog) {
  int fds[2];
  if (::pipe(fds) != 0) {
    return "";
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  ::posix_spawn_file_actions_addclose(&actions, fds[0]);
  char *argv[] = {const_cast<char *>(prog.c_str()), nullptr};
  pid_t pid = 0;
  const int ret = ::posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  if (ret == 0) {
    char buf[1024];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buf, sizeof(buf))) > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      out.clear();
    }
  }
  ::close(fds[0]);
  return out;
}

TEST(FileRefFactory, LongProgramPathIsReadWhole) {
  TempDir tmp;
  std::string dir = tmp.path();
  while (dir.size() < 600) {
    dir += "/a-rather-long-folder-name-to-pass-the-old-limit";
    ASSERT_EQ(0, ::mkdir(dir.c_str(), 0755));
  }
  const std::string prog = dir + "/program";
  if (::link(KIV_TEST_HELPER_KIV_PROGRAM_PATH, prog.c_str()) != 0) {
    GTEST_SKIP() << "cannot link the helper program into a temporary folder";
  }
  EXPECT_EQ(prog, run_and_read(prog));
}

TEST(FileRefFactory, FixedFoldersOfThisPlatform) {
  EXPECT_EQ("/", path_of(FileRefFactory::get_path(FileRefFactory::Path_SYSTEM_ROOT)));
  EXPECT_EQ("/", path_of(FileRefFactory::get_system_root()));
  if (::access("/opt", F_OK) == 0) {
    EXPECT_EQ("/opt", path_of(FileRefFactory::get_applications()));
  }
  if (::access("/usr/share/fonts", F_OK) == 0) {
    EXPECT_EQ("/usr/share/fonts", path_of(FileRefFactory::get_path(FileRefFactory::Path_FONTS)));
  }
}

TEST(FileRefFactory, WorkingFolderAndTemporaryFolder) {
  TempDir tmp;
  char buf[4096];
  ASSERT_NE(nullptr, ::getcwd(buf, sizeof(buf)));
  const std::string old = buf;
  ASSERT_EQ(0, ::chdir(tmp.path().c_str()));
  EXPECT_EQ(tmp.path(), path_of(FileRefFactory::get_path(FileRefFactory::Path_WORKING_DIR)));
  ASSERT_EQ(0, ::chdir(old.c_str()));

  {
    ScopedEnv env("TMPDIR", tmp.path() + "/");
    EXPECT_EQ(tmp.path(), path_of(FileRefFactory::get_temporary()));
  }
  {
    ScopedEnv env("TMPDIR", "relative/ignored");
    EXPECT_EQ("/tmp", path_of(FileRefFactory::get_temporary()));
  }
}

TEST(FileRefFactory, DataAndCacheFoldersFollowTheXdgVariables) {
  TempDir tmp;
  ASSERT_EQ(0, ::mkdir((tmp / "data").c_str(), 0755));
  ASSERT_EQ(0, ::mkdir((tmp / "cache").c_str(), 0755));
  ASSERT_EQ(0, ::mkdir((tmp / "shared").c_str(), 0755));
  ScopedEnv data("XDG_DATA_HOME", tmp / "data");
  ScopedEnv cache("XDG_CACHE_HOME", tmp / "cache");
  ScopedEnv dirs("XDG_DATA_DIRS", "relative:" + (tmp / "shared") + ":/usr/share");
  EXPECT_EQ(tmp / "data", path_of(FileRefFactory::get_path(FileRefFactory::Path_USER_LOG)));
  EXPECT_EQ(tmp / "data", path_of(FileRefFactory::get_path(FileRefFactory::Path_USER_PREFERENCES)));
  EXPECT_EQ(tmp / "cache", path_of(FileRefFactory::get_path(FileRefFactory::Path_USER_CACHE)));
  EXPECT_EQ(tmp / "shared", path_of(FileRefFactory::get_path(FileRefFactory::Path_COMMON_PREFERENCES)));
  EXPECT_EQ(tmp / "shared", path_of(FileRefFactory::get_shared_app_data()));
  EXPECT_EQ(tmp / "shared", path_of(FileRefFactory::get_shared_user_datas()));
}

TEST(FileRefFactory, DataAndCacheFoldersDefaultUnderHome) {
  TempDir tmp;
  ASSERT_EQ(0, ::mkdir((tmp / ".local").c_str(), 0755));
  ASSERT_EQ(0, ::mkdir((tmp / ".local/share").c_str(), 0755));
  ScopedEnv home("HOME", tmp.path());
  ScopedUnset data("XDG_DATA_HOME");
  ScopedUnset cache("XDG_CACHE_HOME");
  EXPECT_EQ(tmp / ".local/share", path_of(FileRefFactory::get_user_log()));
  // A special folder that does not exist gives null and is not created.
  EXPECT_EQ(nullptr, FileRefFactory::get_user_cache().get());
  EXPECT_NE(0, ::access((tmp / ".cache").c_str(), F_OK));
}

TEST(FileRefFactory, DocumentsAndDesktopComeFromTheUserDirsFile) {
  TempDir tmp;
  for (const char *name : {"conf", "Docs", "My Desk"}) {
    ASSERT_EQ(0, ::mkdir((tmp / name).c_str(), 0755));
  }
  {
    std::ofstream out(tmp / "conf/user-dirs.dirs");
    out << "# written by a test\n"
        << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
        << "XDG_DESKTOP_DIR=\"" << tmp.path() << "/My\\ Desk\"\n"
        << "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
  }
  ScopedEnv home("HOME", tmp.path());
  ScopedEnv conf("XDG_CONFIG_HOME", tmp / "conf");
  EXPECT_EQ(tmp / "Docs", path_of(FileRefFactory::get_path(FileRefFactory::Path_USER_DOCUMENTS)));
  EXPECT_EQ(tmp / "My Desk", path_of(FileRefFactory::get_path(FileRefFactory::Path_USER_DESKTOP)));
}

TEST(FileRefFactory, DocumentsAndDesktopFallBackToHome) {
  TempDir tmp;
  ASSERT_EQ(0, ::mkdir((tmp / "conf").c_str(), 0755));
  {
    // Names a folder that is missing: the home folder stands in.
    std::ofstream out(tmp / "conf/user-dirs.dirs");
    out << "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n";
  }
  ScopedEnv home("HOME", tmp.path());
  ScopedEnv conf("XDG_CONFIG_HOME", tmp / "conf");
  EXPECT_EQ(tmp.path(), path_of(FileRefFactory::get_user_documents()));
  EXPECT_EQ(tmp.path(), path_of(FileRefFactory::get_user_desktop()));
}

TEST(FileRefFactory, UnknownShellFolderThrows) {
  LogCapture cap;
  std::string what;
  try {
    FileRefFactory::from_csidl(0x1234);
  } catch (const std::runtime_error &e) {
    what = e.what();
  }
  EXPECT_EQ("kiv::sys::FileRefFactory_get_csidl_path(): Cannot retrieve special folder path.", what);
  EXPECT_TRUE(cap.contains("FileRefFactory_get_csidl_path(): Cannot retrieve specific directory (CSIDL 0x00001234)."));
  EXPECT_EQ("/", path_of(FileRefFactory::from_csidl(36)));
}

} // namespace
