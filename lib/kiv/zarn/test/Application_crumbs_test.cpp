#include "kiv/sys/TimerReliable.h"
#include "kiv/zarn/plat/DisplayHeadless.h"
#include "kiv/zarn/test/AppRig.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {

using namespace kiv::zarn;
using kiv::zarn::test::AppScope;
using kiv::zarn::test::CtrlSAccelerator;
using kiv::zarn::test::Msg;
using kiv::zarn::test::Recorder;

plat::KeyInput key_input(std::uint16_t vk, char level0_char, const char *text_0) {
  plat::KeyInput input;
  input._vk = vk;
  input._level0_char = level0_char;
  input._text = text_0;
  return input;
}

// The key whose release ends the loop in these tests.
const plat::KeyInput quit_key = key_input(0x7B, 0, ""); // F12

class ZarnApplication : public ::testing::Test {
protected:
  void SetUp() override {
    _display_ptr = plat::DisplayHeadless::use_installed();
    ASSERT_NE(_display_ptr, nullptr);
    _window_id = _display_ptr->create_window("keys", 100, 100, &_rec);
    _rec.on_event_proc = [](Application::Event &event) {
      const HIDEvent &hid = event._hid_event_arr.at(0);
      if (hid._type == HIDEvent::Type_KEY_RELEASED && hid._key == Key(KeyCode_F12)) {
        EXPECT_TRUE(Application::use_instance().request_quit());
      }
    };
  }
  void TearDown() override { _display_ptr->destroy_window(_window_id); }

  // Scripts the keys, then the quit key, and runs the loop until it ends.
  void run(const std::function<void()> &script) {
    script();
    _display_ptr->press(_window_id, quit_key);
    _display_ptr->release(_window_id, quit_key);
    Application::use_instance().run();
  }

  // The application events before the quit key's two.
  std::vector<HIDEvent> crumbs() const {
    std::vector<HIDEvent> arr;
    for (const Application::Event &event : _rec.events) {
      EXPECT_EQ(event._type, Application::Event::Type_HID_EVENT_ARR);
      EXPECT_EQ(event._hid_event_arr.size(), 1u);
      arr.push_back(event._hid_event_arr.at(0));
    }
    if (arr.size() >= 2) {
      arr.resize(arr.size() - 2);
    }
    return arr;
  }

  plat::DisplayHeadless *_display_ptr = nullptr;
  plat::WindowId _window_id = 0;
  Recorder _rec;
};

TEST_F(ZarnApplication, AHeldKeyGivesPressedRepeatsAndReleasedEachBeforeTheNextMessage) {
  AppScope scope(_rec);
  run([&] {
    for (int i = 0; i < 3; ++i) {
      _display_ptr->press(_window_id, key_input('A', 'a', "a"));
    }
    _display_ptr->release(_window_id, key_input('A', 'a', ""));
  });
  const std::vector<HIDEvent> arr = crumbs();
  const HIDEvent::Type types[] = {HIDEvent::Type_KEY_PRESSED,  HIDEvent::Type_CHARACTERS_TYPED,
                                  HIDEvent::Type_KEY_REPEATED, HIDEvent::Type_CHARACTERS_TYPED,
                                  HIDEvent::Type_KEY_REPEATED, HIDEvent::Type_CHARACTERS_TYPED,
                                  HIDEvent::Type_KEY_RELEASED};
  ASSERT_EQ(arr.size(), std::size(types));
  for (std::size_t i = 0; i < arr.size(); ++i) {
    EXPECT_EQ(arr[i]._type, types[i]) << i;
    if (types[i] == HIDEvent::Type_CHARACTERS_TYPED) {
      EXPECT_EQ(arr[i]._str, "a");
    } else {
      EXPECT_TRUE(arr[i]._key == Key(KeyCode_A));
      EXPECT_TRUE(arr[i]._key == Key(KeyChar_A));
    }
  }
  // Each message is dispatched, then its crumb is handed over.
  const std::string down = "dispatch " + std::to_string(Msg::Msg_KEY_DOWN);
  const std::string chr = "dispatch " + std::to_string(Msg::Msg_CHAR);
  const std::string up = "dispatch " + std::to_string(Msg::Msg_KEY_UP);
  const std::vector<std::string> expected = {down, "event", chr,   "event", down, "event", chr,
                                             "event", down, "event", chr, "event", up, "event"};
  ASSERT_GE(_rec.lines.size(), expected.size());
  const std::vector<std::string> head(_rec.lines.begin(), _rec.lines.begin() + std::ptrdiff_t(expected.size()));
  EXPECT_EQ(head, expected);
}

TEST_F(ZarnApplication, ACharacterAboveTheBasicPlaneIsOneFourByteText) {
  AppScope scope(_rec);
  run([&] {
    _display_ptr->press(_window_id, key_input(0, 0, "\xF0\x9F\x98\x80"));
    _display_ptr->release(_window_id, key_input(0, 0, ""));
  });
  const std::vector<HIDEvent> arr = crumbs();
  ASSERT_EQ(arr.size(), 3u);
  EXPECT_EQ(arr[0]._type, HIDEvent::Type_KEY_PRESSED);
  EXPECT_EQ(arr[0]._key.get_key_code(), KeyCode_UNKNOWN);
  EXPECT_EQ(arr[1]._type, HIDEvent::Type_CHARACTERS_TYPED);
  EXPECT_EQ(arr[1]._str, "\xF0\x9F\x98\x80");
  EXPECT_EQ(arr[2]._type, HIDEvent::Type_KEY_RELEASED);
}

TEST_F(ZarnApplication, KeysWithAltTypeNoText) {
  AppScope scope(_rec);
  run([&] {
    plat::KeyInput alt_a = key_input('A', 'a', "a");
    alt_a._alt_flag = true;
    _display_ptr->press(_window_id, alt_a);
    _display_ptr->release(_window_id, alt_a);
    // Ctrl+B types its control character, as the platform gives it.
    plat::KeyInput ctrl_b = key_input('B', 'b', "\x02");
    ctrl_b._command_flag = true;
    _display_ptr->press(_window_id, ctrl_b);
  });
  const std::vector<HIDEvent> arr = crumbs();
  ASSERT_EQ(arr.size(), 4u);
  EXPECT_EQ(arr[0]._type, HIDEvent::Type_KEY_PRESSED);
  EXPECT_TRUE(arr[0]._key == Key::Alt + Key(KeyChar_A));
  EXPECT_EQ(arr[1]._type, HIDEvent::Type_KEY_RELEASED);
  EXPECT_EQ(arr[2]._type, HIDEvent::Type_KEY_PRESSED);
  EXPECT_TRUE(arr[2]._key == Key::Command + Key(KeyCode_B));
  EXPECT_EQ(arr[3]._str, "\x02");
  // Alt makes them system keys, as the loop's codes say.
  EXPECT_EQ(_rec.lines.at(0), "dispatch " + std::to_string(Msg::Msg_SYS_KEY_DOWN));
}

TEST_F(ZarnApplication, KeysAWindowConsumedAreNoCrumbs) {
  AppScope scope(_rec);
  _rec.consume_result = 1;
  // The quit key must still reach the application: a second window.
  Recorder other;
  const plat::WindowId other_id = _display_ptr->create_window("other", 10, 10, &other);
  _display_ptr->press(_window_id, key_input('A', 'a', "a"));
  _display_ptr->release(_window_id, key_input('A', 'a', ""));
  _display_ptr->press(other_id, quit_key);
  _display_ptr->release(other_id, quit_key);
  Application::use_instance().run();
  _display_ptr->destroy_window(other_id);
  ASSERT_EQ(_rec.events.size(), 2u); // the quit key's
  EXPECT_EQ(_rec.events[0]._hid_event_arr.at(0)._key.get_key_code(), KeyCode_F12);
  EXPECT_EQ(std::count(_rec.lines.begin(), _rec.lines.end(), "dispatch " + std::to_string(Msg::Msg_CHAR)), 1);
}

TEST_F(ZarnApplication, AKeyTheAcceleratorTakesIsNeitherDispatchedNorACrumb) {
  AppScope scope(_rec);
  CtrlSAccelerator accelerator;
  kiv::task::RunLoopGui::use_instance().use_impl().bind(accelerator);
  run([&] {
    plat::KeyInput ctrl_s = key_input('S', 's', "\x13");
    ctrl_s._command_flag = true;
    _display_ptr->press(_window_id, ctrl_s);
    _display_ptr->release(_window_id, ctrl_s);
    _display_ptr->press(_window_id, key_input('S', 's', "s"));
  });
  kiv::task::RunLoopGui::use_instance().use_impl().unbind(accelerator);
  EXPECT_EQ(accelerator.nbr_consumed, 2);
  const std::vector<HIDEvent> arr = crumbs();
  ASSERT_EQ(arr.size(), 2u);
  EXPECT_TRUE(arr[0]._key == Key(KeyCode_S));
  EXPECT_FALSE(arr[0]._key.has_command_modifier());
  EXPECT_EQ(arr[1]._str, "s");
  EXPECT_EQ(_rec.lines.at(0), "dispatch " + std::to_string(Msg::Msg_KEY_DOWN));
}

TEST_F(ZarnApplication, WithNoReceiverCrumbsDoNothing) {
  AppScope scope(_rec);
  Application::use_instance().unbind();
  kiv::test::LogCapture log;
  _display_ptr->press(_window_id, key_input('A', 'a', "a"));
  _display_ptr->release(_window_id, key_input('A', 'a', ""));
  // The loop ends on a stop queued from the window's last message.
  struct Stopper : plat::WindowHandler {
    int do_dispatch(const plat::Message &msg) override {
      if (msg._code == Msg::Msg_KEY_UP) {
        Application::use_instance().request_quit();
      }
      return 0;
    }
  } stopper;
  const plat::WindowId stop_id = _display_ptr->create_window("stop", 10, 10, &stopper);
  _display_ptr->press(stop_id, quit_key);
  _display_ptr->release(stop_id, quit_key);
  Application::use_instance().run();
  _display_ptr->destroy_window(stop_id);
  EXPECT_TRUE(_rec.events.empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ZarnApplication, RequestQuitReturnsTrueAndRunRunsAgain) {
  AppScope scope(_rec);
  run([] {});
  EXPECT_EQ(_rec.events.size(), 2u);
  run([] {});
  EXPECT_EQ(_rec.events.size(), 4u);
}

TEST_F(ZarnApplication, ASecondSetHinstReplacesTheHandleAndMakesNoSecondWindow) {
  AppScope scope(_rec);
  ApplicationImpl &impl = ApplicationImpl::use_instance();
  EXPECT_TRUE(impl.has_clipboard_window());
  const int nbr_made = _display_ptr->get_nbr_clipboard_windows_made();
  static const char other_tag = 0;
  impl.set_hinst(&other_tag);
  EXPECT_EQ(impl.get_hinst(), &other_tag);
  EXPECT_EQ(_display_ptr->get_nbr_clipboard_windows_made(), nbr_made);
  EXPECT_EQ(nbr_made, 1);
}

// GUI tests take their time from the held clock, never from one of their own.
class HeldClock : public ZarnApplication {};

TEST_F(HeldClock, AnApplicationLoopPassReadsTheHeldTime) {
  AppScope scope(_rec);
  kiv::sys::TimerReliable::Hold hold(1234.5);
  double seen_s = -1;
  _rec.on_event_proc = [&](Application::Event &event) {
    if (event._hid_event_arr.at(0)._type == HIDEvent::Type_KEY_RELEASED) {
      seen_s = kiv::sys::TimerReliable::use_instance().get();
      Application::use_instance().request_quit();
    }
  };
  run([] {});
  EXPECT_EQ(seen_s, 1234.5);
  // The pass that served the stop read the held time.
  EXPECT_EQ(kiv::task::RunLoopGui::use_instance().get_time(), 1234.5);
}

// These need a process of their own: the singletons' lives are the subject.
class ZarnApplicationLife : public ::testing::Test {
protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ZarnApplicationLife, DestructionWithoutSetHinstLogsOnlyThatLine) {
  const auto body = [] {
        plat::DisplayHeadless::use_installed();
        int code = 1;
        {
          kiv::test::LogCapture log;
          { ApplicationImpl impl; }
          const auto lines = log.lines();
          code = (lines.size() == 1 && lines[0].text == "dtor: _hinst hasn't been set.") ? 0 : 2;
        }
        std::_Exit(code);
  };
  EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ZarnApplicationLife, WithoutAServerTheProgramRunsWithoutClipboard) {
  const auto body = [] {
        ::unsetenv("DISPLAY");
        int code = 1;
        {
          kiv::test::LogCapture log;
          static const char hinst_tag = 0;
          ApplicationImpl::use_instance().set_hinst(&hinst_tag);
          Data data;
          data._mime_type_data_map_arr.resize(1);
          data._mime_type_data_map_arr[0][Data::_mime_text_plain] = {'h', 'i'};
          Application::use_instance().set_pasteboard(data);
          Data read;
          Application::use_instance().get_pasteboard(read);
          const auto lines = log.lines();
          const bool logged_flag =
              lines.size() == 1 &&
              lines[0].text == "set_hinst(): Cannot create clipboard window. Returned Windows error code 0x00000002.";
          code = (logged_flag && read.empty() && !ApplicationImpl::use_instance().has_clipboard_window()) ? 0 : 2;
        }
        std::_Exit(code);
  };
  EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
}

} // namespace
