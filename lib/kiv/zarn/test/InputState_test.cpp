#include "kiv/zarn/SystemEvent.h"
#include "kiv/zarn/test/ViewRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using test::Log;

std::string point_text(const Point &p) {
  return "(" + std::to_string(int(p._x)) + "," + std::to_string(int(p._y)) + ")";
}

// What the view's frames see of the raw input, one line per action, in the
// spatial pass.
class ZarnInputState : public ::testing::Test {
protected:
  ZarnInputState() : _frame(_log, "a") {
    _scope.view().use_root_frame().insert_top(_frame);
    _scope.settle();
    _frame.set_act([this](Event &event) {
      if (event._pass != Event::Pass_SPATIAL) {
        return;
      }
      switch (event._type) {
      case Event::Type_MOUSE_MOVED:
        _seen.push_back("move " + point_text(event._mouse._location) + " d" +
                        point_text(event._mouse._location_delta) + " data " +
                        std::to_string(event._data._mime_type_data_map_arr.size()));
        break;
      case Event::Type_MOUSE_BUTTON_PRESSED:
        _seen.push_back("press " + std::to_string(event._mouse._button_nbr) + " x" +
                        std::to_string(event._mouse._click_count));
        break;
      case Event::Type_MOUSE_BUTTON_RELEASED:
        _seen.push_back("release " + std::to_string(event._mouse._button_nbr) + " at " +
                        point_text(event._mouse._location));
        break;
      case Event::Type_MOUSE_WHEEL_MOVED:
        _seen.push_back("wheel " + point_text(event._mouse._wheel_delta));
        break;
      case Event::Type_KEY_PRESSED:
        _seen.push_back(std::string("key down") + (event._key.has_command_modifier() ? " cmd" : ""));
        if (_block_keys_flag) {
          event.block();
        }
        break;
      case Event::Type_KEY_RELEASED:
        _seen.push_back(std::string("key up") + (event._key.has_command_modifier() ? " cmd" : ""));
        break;
      case Event::Type_CHARACTERS_TYPED:
        _seen.push_back("text " + event._str);
        break;
      case Event::Type_DATA_DROPPED:
        _seen.push_back("drop " + std::to_string(event._data._mime_type_data_map_arr.size()));
        break;
      default:
        break;
      }
    });
  }
  ~ZarnInputState() override { _frame.remove_from_parents(); }

  // Hands the state over and takes what the frames saw.
  std::vector<std::string> hand_over(bool *consumed_ptr = nullptr) {
    const bool consumed_flag = _scope.view().handle_system_event(_state);
    if (consumed_ptr != nullptr) {
      *consumed_ptr = consumed_flag;
    }
    std::vector<std::string> seen;
    seen.swap(_seen);
    return seen;
  }

  test::ViewScope _scope;
  Log _log;
  test::LogFrame _frame;
  SystemEvent _state;
  std::vector<std::string> _seen;
  bool _block_keys_flag = false;
};

TEST_F(ZarnInputState, APressAtANewPlaceGivesAMoveWithItsDeltaAZeroMoveThenThePress) {
  _state._mouse_location = Point(10, 20);
  _state._click_cnt_arr[SystemEvent::MouseButton_L] = 1;
  EXPECT_EQ(hand_over(), (std::vector<std::string>{"move (10,20) d(10,20) data 0", "move (10,20) d(0,0) data 0",
                                                   "press 1 x1"}));
  // A release message does not move the pointer.
  _state._click_cnt_arr[SystemEvent::MouseButton_L] = 0;
  EXPECT_EQ(hand_over(), (std::vector<std::string>{"release 1 at (10,20)"}));
}

TEST_F(ZarnInputState, ADoubleClickIsAPressOfCountOneAReleaseAndAPressOfCountTwo) {
  _state._mouse_location = Point(5, 5);
  hand_over();
  std::vector<std::string> seen;
  for (int count : {1, 0, 2, 0}) {
    _state._click_cnt_arr[SystemEvent::MouseButton_L] = count;
    for (const std::string &line : hand_over()) {
      seen.push_back(line);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"move (5,5) d(0,0) data 0", "press 1 x1", "release 1 at (5,5)",
                                            "move (5,5) d(0,0) data 0", "press 1 x2", "release 1 at (5,5)"}));
}

TEST_F(ZarnInputState, ARightPressWhileTheLeftIsHeldIsButtonTwo) {
  _state._mouse_location = Point(5, 5);
  _state._click_cnt_arr[SystemEvent::MouseButton_L] = 1;
  hand_over();
  _state._click_cnt_arr[SystemEvent::MouseButton_R] = 1;
  EXPECT_EQ(hand_over(), (std::vector<std::string>{"move (5,5) d(0,0) data 0", "press 2 x1"}));
  EXPECT_EQ(_scope.view().get_event()._mouse._pressed_flag, true);
}

TEST_F(ZarnInputState, EachMessagesTextAndWheelGiveOneCallAndAZeroNotchWheelNone) {
  _state._char_utf8 = "a";
  EXPECT_EQ(hand_over(), (std::vector<std::string>{"text a"}));
  _state._char_utf8 = "a";
  EXPECT_EQ(hand_over(), (std::vector<std::string>{"text a"}));
  _state._wheel_delta = Point(0, 1);
  EXPECT_EQ(hand_over(), (std::vector<std::string>{"wheel (0,1)"}));
  _state._wheel_delta = Point(0, 0);
  EXPECT_TRUE(hand_over().empty());
  EXPECT_EQ(_state._char_utf8, "");
}

TEST_F(ZarnInputState, ADragStepGivesAMoveCarryingTheDataThenAZeroMove) {
  Data data;
  const std::string url = "file:///tmp/a.wav";
  data._mime_type_data_map_arr.push_back({{Data::_uti_file_url, Data::Bytes(url.begin(), url.end())}});
  _scope.view().mouse_data_drag_set(data);
  _state._mouse_location = Point(30, 30);
  _state._has_drag_data_flag = true;
  EXPECT_EQ(hand_over(), (std::vector<std::string>{"move (30,30) d(30,30) data 1", "move (30,30) d(0,0) data 1"}));
}

TEST_F(ZarnInputState, ADropWithCtrlHeldGivesTheCommandPressFirstAndTheDropKeepsItsData) {
  Data data;
  const std::string url = "file:///tmp/a.wav";
  data._mime_type_data_map_arr.push_back({{Data::_uti_file_url, Data::Bytes(url.begin(), url.end())}});
  _scope.view().mouse_data_drag_set(data);
  _state._mouse_location = Point(30, 30);
  _state._key = Key::Command;
  _state._drag_data_dropped_flag = true;
  bool consumed_flag = true;
  _block_keys_flag = true;
  EXPECT_EQ(hand_over(&consumed_flag),
            (std::vector<std::string>{"move (30,30) d(30,30) data 1", "key down cmd", "drop 1"}));
  // A key state made up from a drop's modifiers never counts as consumed.
  EXPECT_FALSE(consumed_flag);
  // The drop took the data with it.
  _state._mouse_location = Point(31, 30);
  EXPECT_EQ(hand_over(), (std::vector<std::string>{"move (31,30) d(1,0) data 0"}));
}

TEST_F(ZarnInputState, AKeyDownAFrameConsumedIsReported) {
  _block_keys_flag = true;
  _state._key = Key(KeyCode_A);
  _state._key_change = SystemEvent::KeyChange_PRESSED;
  bool consumed_flag = false;
  EXPECT_EQ(hand_over(&consumed_flag), (std::vector<std::string>{"key down"}));
  EXPECT_TRUE(consumed_flag);
  _block_keys_flag = false;
  // Pressed again: the change was cleared in between, so it is new again.
  _state._key_change = SystemEvent::KeyChange_PRESSED;
  EXPECT_EQ(hand_over(&consumed_flag), (std::vector<std::string>{"key down"}));
  EXPECT_FALSE(consumed_flag);
  _state._key_change = SystemEvent::KeyChange_RELEASED;
  EXPECT_EQ(hand_over(), (std::vector<std::string>{"key up"}));
}

} // namespace
} // namespace kiv::zarn
