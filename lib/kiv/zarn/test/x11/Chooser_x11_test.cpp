#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/zarn/Application.h"
#include "kiv/zarn/plat/Display.h"
#include "kiv/zarn/test/x11/X11Kit.h"
#include "test_support/TempDir.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

// Xlib last: its macros (None, Status) clash with names above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace kiv::zarn;
using kiv::zarn::test::XConn;
using kiv::zarn::test::XKeySym;
using kiv::zarn::test::XWindow;

// Whether the program is found on PATH.
bool is_on_path(const std::string &program) {
  const char *path_0 = std::getenv("PATH");
  std::string path = path_0 != nullptr ? path_0 : "";
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string dir = path.substr(start, end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// A viewable top-level window (a child of the root) with this WM_NAME; 0
// when there is none yet.
XWindow find_viewable(XConn &conn, const std::string &title) {
  ::Window root_ret = 0;
  ::Window parent_ret = 0;
  ::Window *children = nullptr;
  unsigned nbr = 0;
  XWindow found = 0;
  if (XQueryTree(conn.get(), conn.root(), &root_ret, &parent_ret, &children, &nbr) == 0) {
    return 0;
  }
  for (unsigned i = 0; i < nbr && found == 0; ++i) {
    if (conn.map_state(children[i]) == 2 && conn.read_text(children[i], "WM_NAME") == title) {
      found = children[i];
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

// Runs put_file with the real zenity while a helper thread, on its own
// connection, waits for the dialog to show, points into it and taps a key.
std::string put_file_answered_with(XKeySym answer_sym, const std::string &folder, const std::string &name) {
  const std::string title = "Kiv chooser test " + std::to_string(::getpid());
  std::atomic<bool> answered_flag{false};
  std::thread user([&] {
    XConn conn;
    XWindow dialog = 0;
    if (!kiv::test::wait_until([&] { return (dialog = find_viewable(conn, title)) != 0; }, 10.0)) {
      return;
    }
    int x = 0;
    int y = 0;
    conn.origin_of(dialog, x, y);
    conn.move_pointer(x + 40, y + 40);
    XConn::sync(conn.get());
    conn.tap(conn.keycode_of(answer_sym));
    answered_flag = true;
  });
  std::string result = "/before";
  Application::use_instance().put_file(result, folder, name, title, "", {});
  user.join();
  EXPECT_TRUE(answered_flag.load());
  return result;
}

TEST(ZarnChooser, TheRealZenitySavesIntoTheFolderOnReturnAndGivesNothingOnEscape) {
  if (!is_on_path("zenity")) {
    GTEST_SKIP() << "zenity is not installed (scripts/debian-packages.txt lists it)";
  }
  ASSERT_TRUE(plat::Display::use_instance().is_connected());
  // A dialog that never shows would wait for its user for ever.
  kiv::test::Watchdog watchdog(60.0, "the zenity dialogs answered by XTest");
  kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
  kiv::test::TempDir folder;
  EXPECT_EQ(put_file_answered_with(XK_Return, folder.path(), "Mix.wav"), folder / "Mix.wav");
  EXPECT_EQ(put_file_answered_with(XK_Escape, folder.path(), "Mix.wav"), "");
  kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
  kiv::task::RunLoopManager::use_instance().pop_current(gui);
  gui.release();
}

} // namespace
