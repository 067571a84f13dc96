#include "sperl/MessagesDown.h"
#include "sperl/PianoKeyboard.h"
#include "ControlTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sperl::AlphaRGB;
using sperl::Coord2D;
using sperl::Rect;
using sperl::test::ControlWindow;
using sperl::test::MemBuffer;
using sperl::test::SolidPicture;

// Copies each key event as "on 60 user 1" or "off 60 code 1".
class KeyListener : public sperl::DefaultEventListener {
public:
  void send_custom_event(long code, void *data_ptr) override {
    const auto &e = *static_cast<const sperl::PianoKeyboard::KeyEvent *>(data_ptr);
    _log.push_back(std::string(code == 1 ? "on " : "off ") + std::to_string(e._code) +
                   (e._by_user_flag ? " user " : " code ") + std::to_string(e._velocity).substr(0, 3));
  }
  std::vector<std::string> _log;
};

// Four keys of type 0, 10 x 40 each, side by side from x = 0, codes 60 to
// 63, velocity box the whole key; the keyboard sits at (100, 50).
class SperlControlPiano : public ::testing::Test {
protected:
  SperlControlPiano() {
    _piano.push_back_listener(&_listener);
    _piano.set_key_hit_box(0, sperl::BoundingBoxDefaultChecker(Coord2D(10, 40)));
    _piano.set_velocity_mapper(0, sperl::KeyVelocityDefaultMapper(Coord2D(10, 40)));
    _piano.set_key_pic(0, 0, _white._pic);
    _piano.set_key_pic(0, 1, _lit._pic);
    _piano.set_nbr_keys(4);
    for (int i = 0; i < 4; ++i) {
      _piano.set_key_info(i, 0, -1, 60 + i, i * 10, 0);
    }
    _piano.set_rel_coord(Coord2D(100, 50));
    _window._group.push_back(_piano);
  }

  AlphaRGB colour_at(int x, int y) {
    MemBuffer buf(128, 128, AlphaRGB{9, 9, 9, 9});
    sperl::Redraw redraw(Rect(100, 50, 228, 178), buf);
    _piano.send_message(redraw);
    return buf.at(x - 100, y - 50);
  }

  ControlWindow _window;
  KeyListener _listener;
  SolidPicture _white{10, 40, AlphaRGB{255, 255, 255, 255}};
  SolidPicture _lit{10, 40, AlphaRGB{0, 0, 255, 255}};
  sperl::PianoKeyboard _piano{Coord2D(0, 0), nullptr, 0.0, Coord2D(40, 40)};
};

TEST_F(SperlControlPiano, TheVelocityFollowsWhereTheKeyIsHit) {
  struct Case {
    int _y;
    std::string _expected;
  };
  for (const Case &c : std::vector<Case>{{50, "on 60 user 0.0"}, {70, "on 60 user 1.0"}, {89, "on 60 user 1.9"}}) {
    _listener._log.clear();
    sperl::test::press(_piano, 105, c._y);
    sperl::test::release(_piano, 105, c._y);
    ASSERT_EQ(_listener._log.size(), 2u) << c._y;
    EXPECT_EQ(_listener._log[0], c._expected);
    EXPECT_EQ(_listener._log[1], "off 60 user 1.0");
  }
  const sperl::KeyVelocityDefaultMapper flat(Rect(0, 5, 10, 5));
  EXPECT_EQ(flat.map_velocity(Coord2D(3, 0)), 1.0f);
  EXPECT_EQ(flat.map_velocity(Coord2D(3, 99)), 1.0f);
  const sperl::KeyVelocityDefaultMapper box(Rect(0, 0, 10, 40));
  EXPECT_EQ(box.map_velocity(Coord2D(0, -10)), 0.0f);
  EXPECT_EQ(box.map_velocity(Coord2D(0, 40)), 2.0f);
}

TEST_F(SperlControlPiano, DraggingToTheNextKeyReleasesTheFirstBeforePlayingTheSecond) {
  sperl::test::press(_piano, 105, 70);
  EXPECT_EQ(_window.get_mouse_capturer(), &_piano);
  sperl::test::move(_piano, 107, 70);
  EXPECT_EQ(_listener._log, std::vector<std::string>{"on 60 user 1.0"}) << "same key";
  sperl::test::move(_piano, 115, 70);
  EXPECT_EQ(_listener._log, (std::vector<std::string>{"on 60 user 1.0", "off 60 user 1.0", "on 61 user 1.0"}));
  sperl::test::release(_piano, 115, 70);
  EXPECT_EQ(_listener._log.back(), "off 61 user 1.0");
  EXPECT_EQ(_window.get_mouse_capturer(), nullptr);
  EXPECT_FALSE(_piano.is_pressed(1));
}

TEST_F(SperlControlPiano, APressOutsideTheKeysCapturesAndALaterMovePlays) {
  sperl::test::press(_piano, 105, 95);
  EXPECT_TRUE(_listener._log.empty());
  EXPECT_EQ(_window.get_mouse_capturer(), &_piano);
  sperl::test::move(_piano, 125, 70);
  EXPECT_EQ(_listener._log, std::vector<std::string>{"on 62 user 1.0"});
  // Losing the capture releases the key.
  _window.release_mouse();
  EXPECT_EQ(_listener._log.back(), "off 62 user 1.0");
}

TEST_F(SperlControlPiano, InToggleModeTwoClicksLatchAndReleaseWithoutCapture) {
  _piano.set_toggle_mode(true);
  sperl::test::press(_piano, 135, 70);
  sperl::test::release(_piano, 135, 70);
  EXPECT_TRUE(_piano.is_pressed(3));
  sperl::test::press(_piano, 135, 70);
  EXPECT_EQ(_listener._log, (std::vector<std::string>{"on 63 user 1.0", "off 63 user 1.0"}));
  EXPECT_TRUE(_window._captures.empty());
}

TEST_F(SperlControlPiano, NotesFromCodeAreNotUserEventsAndLightTheKey) {
  EXPECT_TRUE(sperl::test::same(colour_at(115, 60), AlphaRGB{255, 255, 255, 255}));
  _piano.set_note_on_code(61);
  EXPECT_EQ(_listener._log, std::vector<std::string>{"on 61 code 1.0"});
  EXPECT_TRUE(sperl::test::same(colour_at(115, 60), AlphaRGB{0, 0, 255, 255}));
  _piano.set_note_on_code(99);
  _piano.set_note_off_code(99);
  EXPECT_EQ(_listener._log.size(), 1u) << "unknown code";
  EXPECT_TRUE(_piano.release_all_keys(false));
  EXPECT_EQ(_listener._log.back(), "off 61 code 1.0");
  _listener._log.clear();
  EXPECT_FALSE(_piano.release_all_keys(false));
  EXPECT_FALSE(_piano.release_latest_pressed_key());
  EXPECT_TRUE(_listener._log.empty());
}

TEST_F(SperlControlPiano, MoreKeysKeepTheSettingsOfTheFirstAndBadIndicesAreIgnored) {
  _piano.set_overlay_intensity(2, 0.5f);
  _piano.set_nbr_keys(6);
  EXPECT_EQ(_piano.get_nbr_keys(), 6);
  EXPECT_EQ(_piano.find_index_by_code(63), 3);
  EXPECT_EQ(_piano.get_overlay_intensity(2), 0.5f);
  _piano.set_key_info(9, 0, -1, 70, 0, 0);
  _piano.set_key_info(4, 36, -1, 70, 0, 0);
  _piano.set_key_info(5, 0, 40, 71, 0, 0);
  _piano.change_type(1, -3, -1);
  _piano.set_note_on(17, 1.f, false);
  _piano.set_note_off(-1, false);
  _piano.set_key_pic(99, 0, _lit._pic);
  EXPECT_EQ(_piano.find_index_by_code(70), -1);
  EXPECT_EQ(_piano.find_index_by_code(71), -1);
  EXPECT_TRUE(_listener._log.empty());
  colour_at(105, 60);
  _piano.set_nbr_keys(0);
  EXPECT_EQ(_piano.get_nbr_keys(), 0);
  sperl::test::press(_piano, 105, 70);
  EXPECT_TRUE(_listener._log.empty());
}

TEST_F(SperlControlPiano, LowerIndicesAreDrawnOnTopAndTheOverlayBlends) {
  // Key 1 moved over key 0's right half.
  _piano.set_key_info(1, 0, -1, 61, 5, 0);
  _piano.set_note_on_code(60);
  EXPECT_TRUE(sperl::test::same(colour_at(107, 60), AlphaRGB{0, 0, 255, 255}));
  _piano.set_key_pic(1, 0, _lit._pic);
  _piano.set_key_info(3, 0, 1, 63, 30, 0);
  _piano.set_overlay_intensity(3, 0.5f);
  const AlphaRGB c = colour_at(135, 60);
  EXPECT_NEAR(c._r, 255, 1);
  EXPECT_NEAR(c._b, 128, 2);
}

} // namespace
