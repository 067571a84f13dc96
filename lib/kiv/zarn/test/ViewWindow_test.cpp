#include "kiv/odbg/Debugger.h"
#include "kiv/task/AcceleratorInterface.h"
#include "kiv/task/RunLoopGuiImpl.h"
#include "kiv/zarn/ViewImpl.h"
#include "kiv/zarn/test/ViewRig.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using plat::DisplayHeadless;
using test::Log;

// A view's window on the headless display, scripted like a user: what the
// frames see, one line per event in the spatial pass.
class ZarnViewWindow : public ::testing::Test {
protected:
  ZarnViewWindow() : _frame(_log, "a") {
    _scope.view().use_root_frame().insert_top(_frame);
    _scope.settle();
    _frame.set_act([this](Event &event) {
      if (event._pass != Event::Pass_SPATIAL) {
        return;
      }
      switch (event._type) {
      case Event::Type_MOUSE_BUTTON_PRESSED:
        _seen.push_back("press " + std::to_string(event._mouse._button_nbr) + " x" +
                        std::to_string(event._mouse._click_count));
        break;
      case Event::Type_MOUSE_BUTTON_RELEASED:
        _seen.push_back("release " + std::to_string(event._mouse._button_nbr));
        break;
      case Event::Type_MOUSE_WHEEL_MOVED:
        _seen.push_back("wheel " + std::to_string(int(event._mouse._wheel_delta.get_x())) + "," +
                        std::to_string(int(event._mouse._wheel_delta.get_y())));
        break;
      case Event::Type_KEY_PRESSED:
        _seen.push_back("key down");
        if (_block_keys_flag) {
          event.block();
        }
        break;
      case Event::Type_KEY_REPEATED:
        _seen.push_back("key repeat");
        break;
      case Event::Type_KEY_RELEASED:
        _seen.push_back("key up");
        break;
      case Event::Type_CHARACTERS_TYPED:
        _seen.push_back("text " + event._str);
        break;
      default:
        break;
      }
    });
    _frame.set_lost_act([this] { _seen.push_back("input lost"); });
  }
  ~ZarnViewWindow() override { _frame.remove_from_parents(); }

  DisplayHeadless &display() { return *DisplayHeadless::use_installed(); }
  plat::WindowId win() { return _scope.view().get_system_view(); }
  // Dispatches what the display holds; the dispatch results, in order.
  std::vector<int> pump() {
    std::vector<int> result_list;
    kiv::task::GuiMsg msg;
    while (display().fetch(msg)) {
      result_list.push_back(display().dispatch(msg));
    }
    return result_list;
  }
  std::vector<std::string> take() {
    pump();
    std::vector<std::string> seen;
    seen.swap(_seen);
    return seen;
  }
  // Handled at once, at the held time.
  void click(int button, int x, int y) {
    display().user_button(win(), button, true, x, y);
    display().user_button(win(), button, false, x, y);
    pump();
  }

  test::ViewScope _scope;
  Log _log;
  test::LogFrame _frame;
  std::vector<std::string> _seen;
  bool _block_keys_flag = false;
};

TEST_F(ZarnViewWindow, ClickCountsFollowTheTimeAndTheDistanceOfPresses) {
  click(1, 10, 10);
  _scope.hold().advance(0.2);
  click(1, 11, 10);
  _scope.hold().advance(0.2);
  click(1, 11, 10);
  _scope.hold().advance(0.1);
  click(1, 13, 11); // |dx| + |dy| = 3 from the last press
  _scope.hold().advance(0.5);
  click(1, 13, 11); // no longer within the double-click time
  EXPECT_EQ(take(), (std::vector<std::string>{"press 1 x1", "release 1", "press 1 x2", "release 1", "press 1 x3",
                                              "release 1", "press 1 x1", "release 1", "press 1 x1", "release 1"}));
}

TEST_F(ZarnViewWindow, ButtonsCountApartButShareTheLastPressPosition) {
  click(1, 10, 10);
  _scope.hold().advance(0.1);
  click(3, 10, 10);
  _scope.hold().advance(0.1);
  click(1, 30, 30); // far from the right press just before
  _scope.hold().advance(0.1);
  click(3, 30, 30);
  EXPECT_EQ(take(), (std::vector<std::string>{"press 1 x1", "release 1", "press 2 x1", "release 2", "press 1 x1",
                                              "release 1", "press 2 x2", "release 2"}));
}

TEST_F(ZarnViewWindow, TheGrabHoldsWhileAnyButtonIsDownAndTheMiddleButtonNeverReachesTheView) {
  display().user_button(win(), 1, true, 5, 5);
  pump();
  EXPECT_EQ(display().get_grab(), win());
  display().user_button(win(), 3, true, 5, 5);
  display().user_button(win(), 1, false, 5, 5);
  pump();
  EXPECT_EQ(display().get_grab(), win());
  display().user_button(win(), 3, false, 5, 5);
  pump();
  EXPECT_EQ(display().get_grab(), 0u);
  take();
  display().user_button(win(), 2, true, 5, 5);
  pump();
  EXPECT_EQ(display().get_grab(), win());
  display().user_button(win(), 2, false, 5, 5);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(display().get_grab(), 0u);
}

TEST_F(ZarnViewWindow, LosingTheGrabWithAButtonHeldEndsTheInput) {
  display().user_button(win(), 1, true, 5, 5);
  take();
  display().user_capture_lost(win());
  EXPECT_EQ(take(), (std::vector<std::string>{"input lost"}));
  // A loss without a grab of ours means nothing.
  display().user_capture_lost(win());
  EXPECT_TRUE(take().empty());
}

TEST_F(ZarnViewWindow, WheelButtonsScrollVerticallyAndWithShiftHorizontally) {
  display().user_button(win(), 4, true, 5, 5);
  display().user_button(win(), 4, false, 5, 5);
  display().user_button(win(), 5, true, 5, 5);
  display().user_button(win(), 4, true, 5, 5, true);
  display().user_button(win(), 5, true, 5, 5, true);
  display().user_button(win(), 6, true, 5, 5);
  display().user_button(win(), 7, true, 5, 5);
  EXPECT_EQ(take(), (std::vector<std::string>{"wheel 0,1", "wheel 0,-1", "wheel 1,0", "wheel -1,0", "wheel 1,0",
                                              "wheel -1,0"}));
  EXPECT_EQ(display().get_grab(), 0u);
}

TEST_F(ZarnViewWindow, HoldingALetterPressesThenRepeatsAndHoldingShiftPressesOnce) {
  plat::KeyInput letter;
  letter._vk = 'A';
  letter._level0_char = 'a';
  display().press(win(), letter);
  display().press(win(), letter);
  display().release(win(), letter);
  EXPECT_EQ(take(), (std::vector<std::string>{"key down", "key repeat", "key up"}));
  plat::KeyInput shift;
  shift._vk = 0x10;
  shift._shift_flag = true;
  display().press(win(), shift);
  display().press(win(), shift);
  display().press(win(), shift);
  EXPECT_EQ(take(), (std::vector<std::string>{"key down"}));
  // The display's pressed keys outlive the test: let go.
  display().release(win(), shift);
  take();
}

TEST_F(ZarnViewWindow, AKeyDownAFrameConsumedSuppressesItsTextAndIsNoCrumb) {
  plat::KeyInput letter;
  letter._vk = 'A';
  letter._level0_char = 'a';
  letter._text = "a";
  take();
  _block_keys_flag = true;
  display().press(win(), letter);
  // The key-down and its character message were both taken by the view.
  EXPECT_EQ(pump(), (std::vector<int>{1, 1}));
  EXPECT_EQ(take(), (std::vector<std::string>{"key down"}));
  _block_keys_flag = false;
  display().release(win(), letter);
  display().press(win(), letter);
  // Not consumed: the key-down goes on as a crumb; its text is typed.
  EXPECT_EQ(pump(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(_seen, (std::vector<std::string>{"key up", "key down", "text a"}));
  // The display's pressed keys outlive the test: let go.
  display().release(win(), letter);
  pump();
}

TEST_F(ZarnViewWindow, AnExposedPartIsRedrawn) {
  test::DrawLog draw_log;
  test::FillPrimitive primitive(_scope.view(), draw_log, 1, Color(1.0f, 0.0f, 0.0f));
  VideoThread::use_instance().request_vbr();
  VideoThread::use_instance().wait_vbr();
  draw_log.take();
  display().user_expose(win(), 10, 20, 30, 40);
  pump();
  VideoThread::use_instance().request_vbr();
  VideoThread::use_instance().wait_vbr();
  const std::vector<test::DrawRecord> records = draw_log.take();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]._clip, kiv::zarw::Rect(10, 20, 30, 40));
}

TEST_F(ZarnViewWindow, TheViewsOfAWindowAreFoundByTheirWindows) {
  EXPECT_EQ(ViewImpl::get(win()), &_scope.view().use_impl());
  EXPECT_EQ(ViewImpl::get(_scope.window().get_system_window()), &_scope.view().use_impl());
  {
    View second(_scope.window());
    EXPECT_EQ(ViewImpl::get(_scope.window().get_system_window()), &second.use_impl());
  }
  // The second view took the window's entry with it.
  EXPECT_EQ(ViewImpl::get(_scope.window().get_system_window()), nullptr);
  EXPECT_EQ(ViewImpl::get(win()), &_scope.view().use_impl());
}

// The URLs of a data's items, in order, as text.
std::vector<std::string> urls_of(const Data &data) {
  std::vector<std::string> url_list;
  for (const Data::MimeTypeDataMap &item : data._mime_type_data_map_arr) {
    const auto it = item.find(Data::_uti_file_url);
    url_list.push_back(it == item.end() ? "" : std::string(it->second.begin(), it->second.end()));
  }
  return url_list;
}

// Empty files to drop, and their URLs.
struct DropFiles {
  explicit DropFiles(const std::vector<std::string> &name_list) {
    for (const std::string &name : name_list) {
      std::ofstream(dir / name).put('x');
    }
  }
  std::string url(const std::string &name, const char *host_0 = "") const {
    return std::string("file://") + host_0 + dir.path() + "/" + name;
  }
  kiv::test::TempDir dir;
};

TEST_F(ZarnViewWindow, DraggedFilesComeWithTheMovesAndTheDropIsOneActionWithEveryFile) {
  const DropFiles files({"a.wav", "b c.wav", "d.wav"});
  std::vector<std::vector<std::string>> moves;
  std::vector<std::vector<std::string>> drops;
  _frame.set_act([&](Event &event) {
    if (event._pass != Event::Pass_SPATIAL) {
      return;
    }
    if (event._type == Event::Type_MOUSE_MOVED) {
      moves.push_back(urls_of(event._data));
    } else if (event._type == Event::Type_DATA_DROPPED) {
      drops.push_back(urls_of(event._data));
    }
  });
  const std::vector<std::string> urls{files.url("a.wav"), files.url("b%20c.wav", "localhost"), files.url("d.wav")};
  const std::string list = urls[0] + "\r\n" + urls[1] + "\r\n# a comment\r\n" + urls[2] + "\r\n";
  display().user_drag(win(), 20, 20, list);
  pump();
  ASSERT_FALSE(moves.empty());
  for (const std::vector<std::string> &move : moves) {
    EXPECT_EQ(move, urls);
  }
  moves.clear();
  display().user_drop(win(), 20, 20, list, plat::KeyInput());
  pump();
  EXPECT_EQ(drops, (std::vector<std::vector<std::string>>{urls}));
  // The drop took its data with it.
  display().user_mouse_move(win(), 21, 20);
  pump();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_TRUE(moves[0].empty());
}

TEST_F(ZarnViewWindow, OnlyLocalFilesAreTakenFromADropAndAtMostAThousand) {
  const DropFiles files({"ok.wav"});
  Data data;
  ViewImpl::fill_drag_data(data, "http://example.com/a.wav\n" + files.url("ok.wav", "otherhost") + "\nfile:" +
                                     files.dir.path() + "/ok.wav\n" + files.url("bad%zz.wav") + "\n" +
                                     files.url("\xC3(.wav") + "\n" + files.url("missing.wav") + "\n" +
                                     files.url("ok.wav"));
  EXPECT_EQ(urls_of(data), (std::vector<std::string>{files.url("ok.wav")}));
  std::string many;
  for (int i = 0; i < 1005; ++i) {
    many += files.url("ok.wav") + "\r\n";
  }
  ViewImpl::fill_drag_data(data, many);
  EXPECT_EQ(data._mime_type_data_map_arr.size(), ViewImpl::MAX_DROPPED_FILES);
  // Nothing of a foreign drop reaches the frames.
  bool dropped_flag = false;
  _frame.set_act([&](Event &event) { dropped_flag = dropped_flag || event._type == Event::Type_DATA_DROPPED; });
  display().user_drop(win(), 20, 20, "http://example.com/a.wav\r\n", plat::KeyInput());
  pump();
  EXPECT_FALSE(dropped_flag);
}

TEST_F(ZarnViewWindow, AMessageArrivingWhileAHandlerRunsIsHandledAfterIt) {
  std::vector<int> nested_results;
  std::vector<std::string> seen_in_handler;
  bool nested_flag = false;
  _frame.set_act([&](Event &event) {
    if (event._pass != Event::Pass_SPATIAL) {
      return;
    }
    if (event._type == Event::Type_MOUSE_BUTTON_PRESSED) {
      _seen.push_back("press");
      if (!nested_flag) {
        nested_flag = true;
        // A nested loop inside the handler, as a modal dialog runs one.
        plat::KeyInput letter;
        letter._vk = 'A';
        letter._level0_char = 'a';
        display().user_button(win(), 4, true, 5, 5);
        display().press(win(), letter);
        nested_results = pump();
        seen_in_handler = _seen;
      }
    } else if (event._type == Event::Type_MOUSE_WHEEL_MOVED) {
      _seen.push_back("wheel");
    } else if (event._type == Event::Type_KEY_PRESSED) {
      _seen.push_back("key down");
    }
  });
  display().user_button(win(), 1, true, 5, 5);
  pump();
  EXPECT_EQ(nested_results, (std::vector<int>{0, 0}));
  EXPECT_EQ(seen_in_handler, (std::vector<std::string>{"press"}));
  EXPECT_EQ(_seen, (std::vector<std::string>{"press"}));
  // Once the handler returned, the GUI loop hands them over in order.
  _scope.settle();
  EXPECT_EQ(_seen, (std::vector<std::string>{"press", "wheel", "key down"}));
  // The display's pressed keys outlive the test: let go.
  plat::KeyInput letter;
  letter._vk = 'A';
  display().release(win(), letter);
  pump();
  _scope.settle();
}

TEST_F(ZarnViewWindow, ReleasingTheKeyboardFocusLeavesItToTheTopLevelWindowOnly) {
  ViewImpl &impl = _scope.view().use_impl();
  const plat::WindowId top = _scope.window().get_system_window();
  _scope.window().show();
  _scope.view().show();
  impl.acquire_keyboard_focus();
  EXPECT_EQ(display().get_focus(), win());
  impl.release_keyboard_focus();
  EXPECT_EQ(display().get_focus(), top);
  // The view stays the window's last focused one.
  EXPECT_EQ(_scope.window().use_window_impl().get_last_focus_ptr(), &_scope.view());
  // Another program's focus is left where it is.
  display().user_focus_other_client();
  pump();
  impl.release_keyboard_focus();
  EXPECT_EQ(display().get_focus(), 0u);
  // A focus waiting for the view to be shown is dropped.
  _scope.view().hide();
  impl.acquire_keyboard_focus();
  impl.release_keyboard_focus();
  _scope.view().show();
  EXPECT_EQ(display().get_focus(), 0u);
}

TEST_F(ZarnViewWindow, AGrabTakenElsewhereEndsNoInputWhenItIsLost) {
  display().user_button(win(), 1, true, 5, 5);
  take();
  EXPECT_EQ(display().get_grab(), win());
  _scope.view().use_impl().notify_capture_changed();
  display().user_capture_lost(win());
  EXPECT_TRUE(take().empty());
  // The next press, the left button still held, takes the grab again.
  display().user_button(win(), 3, true, 5, 5);
  EXPECT_EQ(take(), (std::vector<std::string>{"press 2 x1"}));
  display().user_capture_lost(win());
  EXPECT_EQ(take(), (std::vector<std::string>{"input lost"}));
}

TEST_F(ZarnViewWindow, TraceNamesMouseAndKeyMessagesByTheirWin32Peers) {
  using Msg = kiv::task::RunLoopGuiImpl::Msg;
  struct Case {
    std::uint32_t code;
    int button;
    const char *name_0;
  };
  const Case cases[] = {
      {Msg::Msg_KEY_DOWN, 0, "WM_KEYDOWN"},
      {Msg::Msg_KEY_UP, 0, "WM_KEYUP"},
      {Msg::Msg_SYS_KEY_DOWN, 0, "WM_SYSKEYDOWN"},
      {Msg::Msg_SYS_KEY_UP, 0, "WM_SYSKEYUP"},
      {Msg::Msg_CHAR, 0, "WM_CHAR"},
      {Msg::Msg_UNICHAR, 0, "WM_UNICHAR"},
      {plat::WindowMsg_MOUSE_MOVE, 0, "WM_MOUSEMOVE"},
      {plat::WindowMsg_BUTTON_DOWN, 1, "WM_LBUTTONDOWN"},
      {plat::WindowMsg_BUTTON_UP, 1, "WM_LBUTTONUP"},
      {plat::WindowMsg_BUTTON_DOWN, 3, "WM_RBUTTONDOWN"},
      {plat::WindowMsg_BUTTON_UP, 3, "WM_RBUTTONUP"},
      {plat::WindowMsg_BUTTON_DOWN, 2, "WM_MBUTTONDOWN"},
      {plat::WindowMsg_BUTTON_UP, 2, "WM_MBUTTONUP"},
      {plat::WindowMsg_BUTTON_DOWN, 5, "WM_MOUSEWHEEL"},
      {plat::WindowMsg_MOUSE_LEAVE, 0, "WM_MOUSELEAVE"},
      {plat::WindowMsg_CAPTURE_LOST, 0, "WM_CAPTURECHANGED"},
      {plat::WindowMsg_EXPOSE, 0, "WM_???????"},
      {plat::WindowMsg_SIZE, 0, "WM_???????"},
  };
  for (const Case &c : cases) {
    kiv::test::LogCapture capture;
    plat::Message msg;
    msg._code = c.code;
    msg._button = c.button;
    ViewImpl::trace(msg);
    const std::vector<kiv::test::LogCapture::Line> lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u) << c.name_0;
    EXPECT_EQ(lines[0].level, kiv::odbg::Debugger::Level_INFO);
    EXPECT_NE(lines[0].text.find(std::string("ViewImpl::trace(): ") + c.name_0), std::string::npos) << lines[0].text;
  }
}

} // namespace
} // namespace kiv::zarn
