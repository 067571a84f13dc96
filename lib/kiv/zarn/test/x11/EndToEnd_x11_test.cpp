#include "kiv/zarn/test/AppRig.h"
#include "kiv/zarn/test/x11/X11Kit.h"

#include "test_support/Wait.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace kiv::zarn;
using kiv::zarn::test::AppScope;
using kiv::zarn::test::CtrlSAccelerator;
using kiv::zarn::test::Recorder;
using kiv::zarn::test::X11_DEADLINE_S;
using kiv::zarn::test::XConn;

TEST(GuiPlatformEndToEnd, TypedKeysReachTheReceiverTheAcceleratorTakesCtrlSAndTheTextReachesXclip) {
  XConn conn;
  ASSERT_NE(conn.get(), nullptr);
  // Mapped before the application connects, so it reads the new map.
  const auto e_acute = conn.map_spare_keycode(XK_eacute);
  ASSERT_NE(e_acute, 0);

  Recorder rec;
  AppScope scope(rec);
  plat::Display &display = plat::Display::use_instance();
  const plat::WindowId window_id = display.create_window("plain", 300, 200, &rec);
  ASSERT_NE(window_id, 0u);
  ASSERT_TRUE(conn.focus(window_id));
  CtrlSAccelerator accelerator;
  kiv::task::RunLoopGui::use_instance().use_impl().bind(accelerator);

  std::string typed;
  std::atomic<bool> pasted_flag{false};
  rec.on_event_proc = [&](Application::Event &event) {
    const HIDEvent &hid = event._hid_event_arr.at(0);
    if (hid._type == HIDEvent::Type_CHARACTERS_TYPED) {
      typed += hid._str;
      if (hid._str == "\xC3\xA9") {
        Data data;
        data._mime_type_data_map_arr.resize(1);
        data._mime_type_data_map_arr[0][Data::_mime_text_plain] = Data::Bytes(typed.begin(), typed.end());
        Application::use_instance().set_pasteboard(data);
        pasted_flag = true;
      }
    } else if (hid._type == HIDEvent::Type_KEY_PRESSED && hid._key == Key(KeyCode_ESCAPE)) {
      EXPECT_TRUE(Application::use_instance().request_quit());
    }
  };

  conn.tap(conn.keycode_of(XK_a));
  const auto control = conn.keycode_of(XK_Control_L);
  conn.key(control, true);
  conn.tap(conn.keycode_of(XK_s));
  conn.key(control, false);
  conn.tap(e_acute);

  // The other client: reads the clipboard once the receiver set it, then
  // presses Escape, on which the receiver quits.
  std::string pasted;
  std::atomic<bool> xclip_ok_flag{false};
  std::thread other([&] {
    XConn other_conn;
    if (kiv::test::wait_until([&] { return pasted_flag.load(); }, X11_DEADLINE_S)) {
      xclip_ok_flag = kiv::zarn::test::run_tool({"xclip", "-selection", "clipboard", "-o"}, "", &pasted);
    }
    other_conn.tap(other_conn.keycode_of(XK_Escape));
  });
  Application::use_instance().run();
  other.join();
  kiv::task::RunLoopGui::use_instance().use_impl().unbind(accelerator);

  // Escape types its control character, as it does in a text field.
  EXPECT_EQ(typed, "a\xC3\xA9\x1B");
  EXPECT_TRUE(xclip_ok_flag.load());
  EXPECT_EQ(pasted, "a\xC3\xA9");
  EXPECT_GE(accelerator.nbr_consumed, 1);
  std::vector<std::string> texts;
  for (const Application::Event &event : rec.events) {
    const HIDEvent &hid = event._hid_event_arr.at(0);
    EXPECT_NE(hid._key.get_key_code(), KeyCode_S) << "the accelerator took Ctrl+S";
    if (hid._type == HIDEvent::Type_CHARACTERS_TYPED) {
      texts.push_back(hid._str);
    }
  }
  const std::vector<std::string> expected = {"a", "\xC3\xA9", "\x1B"};
  EXPECT_EQ(texts, expected);
  display.destroy_window(window_id);
}

} // namespace
