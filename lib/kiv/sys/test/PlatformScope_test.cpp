#include "kiv/sys/Err.h"
#include "kiv/sys/OsInfo.h"
#include "kiv/sys/win32/LocalUseCom.h"
#include "kiv/sys/win32/LocalUseOle.h"
#include "kiv/sys/win32/Shortcut.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace kiv::sys::test {
namespace {

using kiv::test::LogCapture;
using kiv::test::read_file;
using kiv::test::TempDir;
using namespace kiv::sys::win32;

TEST(PlatformScope, ComAndOleScopesSucceedAndNest) {
  LocalUseCom outer(2, true);
  LocalUseCom inner(0, false);
  LocalUseOle ole(true);
  LocalUseOle inner_ole(false);
  EXPECT_TRUE(outer.is_successfully_initialised());
  EXPECT_TRUE(inner.is_successfully_initialised());
  EXPECT_TRUE(ole.is_successfully_initialised());
  EXPECT_TRUE(inner_ole.is_successfully_initialised());
}

TEST(PlatformScope, OsInfoNamesNoWindowsVersion) {
  const OsInfo &info = OsInfo::use_instance();
  EXPECT_EQ(&info, &OsInfo::use_instance());
  EXPECT_EQ(info.get_os_type(), OsInfo::OSType_NOT_VALID);
  EXPECT_FALSE(info.is_platform_win9x());
  EXPECT_FALSE(info.is_platform_winnt());
  EXPECT_FALSE(info.is_platform_macos_classic());
  EXPECT_FALSE(info.is_platform_macos_x());
}

TEST(Shortcut, WritesADesktopEntryThatStartsTheTarget) {
  TempDir dir;
  const std::string link = dir / "Kiv Tessor.desktop";
  EXPECT_EQ(create_shortcut(link, "/opt/kiv/kiv tessor", "/opt/kiv", "-a=1 50%"), 0);
  EXPECT_EQ(read_file(link), "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Kiv Tessor\n"
                             "Exec=\"/opt/kiv/kiv tessor\" -a=1 50%%\n"
                             "Path=/opt/kiv\n");
  // Quotes, dollars and backslashes are escaped for the command line, then
  // the backslashes again for the file.
  const std::string plain = dir / "plain";
  EXPECT_EQ(create_shortcut(plain, "/a\\b$\"c", "", ""), 0);
  EXPECT_EQ(read_file(plain), "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=plain\n"
                              "Exec=\"/a\\\\\\\\b\\\\$\\\\\"c\"\n");
}

TEST(Shortcut, UnwritableLinkIsLoggedAndBadTextRefused) {
  TempDir dir;
  LogCapture cap;
  EXPECT_EQ(create_shortcut(dir / "missing/x.desktop", "/bin/true", "", ""), Err_CANNOT_SAVE_LINK);
  EXPECT_TRUE(cap.contains("create_shortcut(): Save() failed. Returned code 2."));
  const int ret = create_shortcut(dir / "x.desktop", "/bin/\xFF", "", "");
  EXPECT_LT(ret, 0);
  EXPECT_NE(ret, Err_CANNOT_SAVE_LINK);
}

} // namespace
} // namespace kiv::sys::test
