#include "FakeTool.h"

#include "sys_win32/FileOp.h"
#include "sys_win32/FpuRoundModeNear.h"

#include <xmmintrin.h>
#include "sys_win32/VarWin32.h"
#include "sys_win32/fnc.h"

#include "kiv/sys/ResourceLoader.h"
#include "kiv/sys/TimerReliable.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

const std::uint8_t PRESET_BYTES[] = {'D', 'V', 'P', 'B', 1, 2, 3};
const kiv::sys::ResourceLoader::Entry ENTRY_ARR[] = {
    {"DVPB/static_presets", PRESET_BYTES, sizeof(PRESET_BYTES)},
};
const kiv::sys::ResourceLoader::Table TABLE(ENTRY_ARR, 1);

} // namespace

TEST(SysTimeStamp, FollowsTheHeldClockInSecondsAndPassesFiftyDays) {
  kiv::sys::TimerReliable::Hold hold(10.0);
  EXPECT_DOUBLE_EQ(sys::get_time_stamp(), 10.0);
  hold.advance(0.4);
  EXPECT_NEAR(sys::get_time_stamp(), 10.4, 1e-9);
  // A 32-bit millisecond counter would have wrapped after 49.7 days.
  hold.advance(50.0 * 24 * 3600);
  EXPECT_NEAR(sys::get_time_stamp(), 10.4 + 50.0 * 24 * 3600, 1e-6);
}

TEST(SysTimeStamp, NeverGoesBackOnTheRealClock) {
  double last = sys::get_time_stamp();
  for (int i = 0; i < 1000; ++i) {
    const double now = sys::get_time_stamp();
    EXPECT_GE(now, last);
    last = now;
  }
}

TEST(SysResource, FindsAResourceByTypeAndNameInAnyCase) {
  std::size_t size = 0;
  const std::uint8_t *data = sys::get_resource("DVPB", "Static_Presets", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, sizeof(PRESET_BYTES));
  EXPECT_EQ(std::memcmp(data, PRESET_BYTES, size), 0);
}

TEST(SysResource, AMissingResourceIsNullAndLogged) {
  kiv::test::LogCapture log;
  std::size_t size = 5;
  EXPECT_EQ(sys::get_resource("APIC", "static_presets", &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(log.contains("sys::get_resource: Error: couldn't load ressource. Name : static_presets, Type : APIC"));
}

TEST(SysOpenUrl, WebAddressesGoToXdgOpenAsOneArgument) {
  FakeTool tool("xdg-open");
  tool.answer("", 0);
  EXPECT_EQ(sys::open_url("https://example.org/a?b=1&c=$(id);`id`"), 0);
  EXPECT_EQ(sys::open_url("HTTP://example.org/"), 0);
  const auto runs = tool.runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], std::vector<std::string>{"https://example.org/a?b=1&c=$(id);`id`"});
  EXPECT_EQ(runs[1], std::vector<std::string>{"HTTP://example.org/"});
}

TEST(SysOpenUrl, OtherAddressesAndFailuresAnswerMinusOne) {
  FakeTool tool("xdg-open");
  tool.answer("", 0);
  kiv::test::LogCapture log;
  for (const char *url : {"file:///etc/passwd", "-h", "javascript:alert(1)", "http://", "http://a b", "",
                          "smb://host/share", "http://a\nb"}) {
    EXPECT_EQ(sys::open_url(url), -1) << url;
  }
  EXPECT_EQ(sys::open_url(nullptr), -1);
  EXPECT_TRUE(tool.runs().empty());
  EXPECT_TRUE(log.contains("sys::open_url: Error: couldn't open html browser."));
  tool.answer("", 3);
  EXPECT_EQ(sys::open_url("http://example.org/"), -1);
}

TEST(SysOpenUrl, AMissingXdgOpenAnswersMinusOne) {
  kiv::test::TempDir empty;
  kiv::test::ScopedEnv path("PATH", empty.path());
  EXPECT_EQ(sys::open_url("https://example.org/"), -1);
}

TEST(SysFileOp, PortablePathsEscapeSeparatorsAndCarets) {
  EXPECT_EQ(sys::FileOp::conv_path_sys_to_port("D:\\a^b\\x"), "D:^/a^^b^/x");
  EXPECT_EQ(sys::FileOp::conv_path_sys_to_port("/home/u/a^b"), "^/home^/u^/a^^b");
  EXPECT_EQ(sys::FileOp::conv_path_port_to_sys("D:^/a^^b^/x"), "D:/a^b/x");
  // A caret before any other character drops both; a final one is dropped.
  EXPECT_EQ(sys::FileOp::conv_path_port_to_sys("a^zb^"), "ab");
}

TEST(SysFileOp, SplitsFileAndFolderAndChecksExistence) {
  EXPECT_EQ(sys::FileOp::extract_filename("/a/b/c.dvpb"), "c.dvpb");
  EXPECT_EQ(sys::FileOp::extract_pathname("/a/b/c.dvpb"), "/a/b");
  EXPECT_EQ(sys::FileOp::extract_pathname("D:\\x\\y.so"), "D:\\x");
  EXPECT_EQ(sys::FileOp::extract_filename("plain"), "plain");
  EXPECT_EQ(sys::FileOp::extract_pathname("plain"), "");
  kiv::test::TempDir dir;
  std::ofstream(dir / "f.txt") << "x";
  EXPECT_TRUE(sys::FileOp::is_existing(dir / "f.txt"));
  EXPECT_FALSE(sys::FileOp::is_existing(dir / "g.txt"));
}

TEST(SysFpuRoundModeNear, SetsNearestAndRestoresTheFormerMode) {
  std::fesetround(FE_UPWARD);
  {
    sys::FpuRoundModeNear guard;
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    volatile double x = 2.5;
    EXPECT_EQ(std::nearbyint(x), 2.0);
  }
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(FE_TONEAREST);
}

TEST(SysFpuRoundModeNear, ARoundingModeSetOnlyForSseIsNoticedToo) {
  const unsigned int csr = _mm_getcsr();
  _mm_setcsr((csr & ~_MM_ROUND_MASK) | _MM_ROUND_UP);
  {
    sys::FpuRoundModeNear guard;
    EXPECT_EQ(_mm_getcsr() & _MM_ROUND_MASK, static_cast<unsigned int>(_MM_ROUND_NEAREST));
  }
  EXPECT_EQ(_mm_getcsr() & _MM_ROUND_MASK, static_cast<unsigned int>(_MM_ROUND_UP));
  _mm_setcsr(csr);
  {
    sys::FpuRoundModeNear guard; // nothing to change
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  }
  EXPECT_EQ(_mm_getcsr(), csr);
}

TEST(SysFpuRoundModeNear, ARoundingModeSetOnlyForX87IsNoticedToo) {
  const auto get_cw = [] {
    std::uint16_t cw = 0;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
  };
  const std::uint16_t cw = get_cw();
  const std::uint16_t cw_down = static_cast<std::uint16_t>((cw & ~0x0c00) | 0x0400);
  __asm__ volatile("fldcw %0" : : "m"(cw_down));
  const unsigned int csr = _mm_getcsr();
  {
    sys::FpuRoundModeNear guard;
    EXPECT_EQ(get_cw() & 0x0c00, 0);
    volatile long double x = 2.5L;
    EXPECT_EQ(std::nearbyint(x), 2.0L);
    EXPECT_EQ(_mm_getcsr(), csr);
  }
  EXPECT_EQ(get_cw(), cw_down);
  __asm__ volatile("fldcw %0" : : "m"(cw));
}

TEST(SysFpuRoundModeNear, RaisedExceptionFlagsAreKept) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_UPWARD);
  {
    sys::FpuRoundModeNear guard;
    volatile double zero = 0.0;
    volatile double r = 1.0 / zero;
    (void)r;
  }
  EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(SysDebugOutput, MessagesAndSystemErrorsReachTheLog) {
  kiv::test::LogCapture log;
  sys::print_debug_msg("Vst2Plugin::init(): Autoload skipped.");
  sys::print_system_error(ENOENT);
  EXPECT_TRUE(log.contains("Vst2Plugin::init(): Autoload skipped."));
  EXPECT_TRUE(log.contains(std::strerror(ENOENT)));
  sys::print_debug_msg(nullptr);
}

TEST(SysVarWin32, KeepsTheLibraryHandle) {
  static int anchor = 0;
  sys::VarWin32::set_hinst(&anchor);
  EXPECT_EQ(sys::VarWin32::get_hinst(), &anchor);
}
