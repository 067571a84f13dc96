#include "kiv/sys/TimerReliable.h"
#include "kiv/zarn/plat/DisplayX11.h"
#include "kiv/zarn/test/AppRig.h"
#include "kiv/zarn/test/x11/X11Kit.h"

#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace kiv::zarn;
using kiv::zarn::test::AppScope;
using kiv::zarn::test::Recorder;
using kiv::zarn::test::run_tool;
using kiv::zarn::test::X11_DEADLINE_S;
using kiv::zarn::test::XConn;
using kiv::zarn::test::XWindow;

const std::string hello = "h\xC3\xA9llo";
const std::string smile = "\xF0\x9F\x98\x80 smile";

Data text_data(const std::string &text) {
  Data data;
  data._mime_type_data_map_arr.resize(1);
  data._mime_type_data_map_arr[0][Data::_mime_text_plain] = Data::Bytes(text.begin(), text.end());
  return data;
}

class ZarnPasteboard : public ::testing::Test {
protected:
  void SetUp() override {
    _scope_aptr = std::make_unique<AppScope>(_rec);
    ASSERT_TRUE(plat::Display::use_instance().is_connected());
    ASSERT_TRUE(ApplicationImpl::use_instance().has_clipboard_window());
  }
  void TearDown() override { _scope_aptr.reset(); }

  // Runs the application's loop (which answers the selection's requests)
  // while another thread runs the tool; the tool's output.
  std::string output_of_xclip_o() {
    std::string out;
    std::atomic<bool> ok_flag{false};
    std::thread other([&] {
      ok_flag = run_tool({"xclip", "-selection", "clipboard", "-o"}, "", &out);
      Application::use_instance().request_quit();
    });
    Application::use_instance().run();
    other.join();
    EXPECT_TRUE(ok_flag.load());
    return out;
  }

  // xclip takes CLIPBOARD with the bytes (as the target given) and stays as
  // its owner in the background.
  void xclip_in(const std::string &bytes, const char *target_0 = "UTF8_STRING") {
    const XWindow before = _conn.get_clipboard_owner();
    ASSERT_TRUE(run_tool({"xclip", "-selection", "clipboard", "-t", target_0, "-i"}, bytes, nullptr));
    ASSERT_TRUE(kiv::test::wait_until(
        [&] {
          const XWindow owner = _conn.get_clipboard_owner();
          return owner != 0 && owner != before;
        },
        X11_DEADLINE_S));
  }

  XConn _conn;
  Recorder _rec;
  std::unique_ptr<AppScope> _scope_aptr;
};

TEST_F(ZarnPasteboard, SetPasteboardReachesXclip) {
  Application::use_instance().set_pasteboard(text_data(hello));
  EXPECT_EQ(output_of_xclip_o(), hello);
}

TEST_F(ZarnPasteboard, TextFromXclipIsOneTextItemOfItsBytes) {
  xclip_in(hello);
  Data data;
  Application::use_instance().get_pasteboard(data);
  ASSERT_EQ(data._mime_type_data_map_arr.size(), 1u);
  ASSERT_EQ(data._mime_type_data_map_arr[0].size(), 1u);
  const Data::Bytes &bytes = data._mime_type_data_map_arr[0].at(Data::_mime_text_plain);
  EXPECT_EQ(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), hello);
}

TEST_F(ZarnPasteboard, ACharacterAboveTheBasicPlaneSurvivesBothWays) {
  Application::use_instance().set_pasteboard(text_data(smile));
  EXPECT_EQ(output_of_xclip_o(), smile);
  xclip_in(smile);
  Data data;
  Application::use_instance().get_pasteboard(data);
  ASSERT_EQ(data._mime_type_data_map_arr.size(), 1u);
  const Data::Bytes &bytes = data._mime_type_data_map_arr[0].at(Data::_mime_text_plain);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), smile);
}

TEST_F(ZarnPasteboard, AFirstItemWithoutTextLeavesTheSelectionWithoutOwner) {
  xclip_in(hello);
  Data data;
  data._mime_type_data_map_arr.push_back({{"image/png", {1, 2, 3}}});
  data._mime_type_data_map_arr.push_back({{Data::_mime_text_plain, {'x'}}});
  Application::use_instance().set_pasteboard(data);
  EXPECT_TRUE(kiv::test::wait_until([&] { return _conn.get_clipboard_owner() == 0; }, X11_DEADLINE_S));
}

TEST_F(ZarnPasteboard, AnEmptyOrNonTextClipboardGivesNothing) {
  Data data;
  Application::use_instance().get_pasteboard(data);
  EXPECT_TRUE(data.empty());
  xclip_in("\x89PNG", "image/png");
  Application::use_instance().get_pasteboard(data);
  EXPECT_TRUE(data.empty());
}

TEST_F(ZarnPasteboard, LongTextComesInPiecesAndWhole) {
  // Larger than one request of the server: xclip sends it with INCR.
  std::string text;
  for (int i = 0; text.size() < (2u << 20); ++i) {
    text += std::to_string(i) + " \xC3\xA9 ";
  }
  xclip_in(text);
  Data data;
  Application::use_instance().get_pasteboard(data);
  ASSERT_EQ(data._mime_type_data_map_arr.size(), 1u);
  const Data::Bytes &bytes = data._mime_type_data_map_arr[0].at(Data::_mime_text_plain);
  EXPECT_EQ(bytes.size(), text.size());
  EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == text);
}

TEST_F(ZarnPasteboard, TextOverTheLimitGivesNothing) {
  xclip_in(std::string(plat::Display::MAX_CLIPBOARD_SIZE + 1, 'x'));
  Data data;
  Application::use_instance().get_pasteboard(data);
  EXPECT_TRUE(data.empty());
}

TEST_F(ZarnPasteboard, XErrorsOfDeadWindowsAreLogged) {
  kiv::test::LogCapture log;
  plat::Display &display = plat::Display::use_instance();
  const plat::WindowId window_id = display.create_window("short-lived", 10, 10, nullptr);
  ASSERT_NE(window_id, 0u);
  _conn.destroy_window(window_id);
  display.focus_window(window_id);
  XConn::sync(static_cast<plat::DisplayX11 &>(display).get_x_display());
  EXPECT_TRUE(log.contains("Returned X error code 3.")) << "BadWindow";
  display.destroy_window(window_id);
}

// The silent owner's cap runs on CLOCK_MONOTONIC, so it ends while the test
// clock is held; the events that came meanwhile stay queued for the loop.
class HeldClock : public ZarnPasteboard {};

TEST_F(HeldClock, ASilentOwnerGivesNothingWhileTheClockIsHeld) {
  kiv::sys::TimerReliable::Hold hold(50.0);
  plat::Display &display = plat::Display::use_instance();
  const plat::WindowId window_id = display.create_window("plain", 50, 50, &_rec);
  ASSERT_TRUE(_conn.focus(window_id));
  _conn.own_clipboard_silently();
  _conn.tap(_conn.keycode_of(XK_b));
  Data data;
  Application::use_instance().get_pasteboard(data);
  EXPECT_TRUE(data.empty());
  _rec.on_event_proc = [](Application::Event &event) {
    if (event._hid_event_arr.at(0)._type == HIDEvent::Type_KEY_RELEASED) {
      Application::use_instance().request_quit();
    }
  };
  Application::use_instance().run();
  ASSERT_EQ(_rec.events.size(), 3u);
  EXPECT_TRUE(_rec.events[0]._hid_event_arr.at(0)._key == Key(KeyChar_B));
  EXPECT_EQ(_rec.events[1]._hid_event_arr.at(0)._str, "b");
  display.destroy_window(window_id);
}

} // namespace
