#include "sperl/FontInterface.h"
#include "sperl/MessagesDown.h"
#include "sperl/Spin.h"
#include "sperl/TextBox.h"
#include "ControlTestKit.h"

#include "kiv/sys/TimerReliable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiv::sys::TimerReliable;
using sperl::AlphaRGB;
using sperl::Coord2D;
using sperl::Rect;
using sperl::test::ControlWindow;
using sperl::test::MemBuffer;
using sperl::test::RecordingListener;
using sperl::test::SolidPicture;

// A 20 x 30 spin at (0, 0): up arrow on rows 0-9, handle 10-19, down
// arrow 20-29; starts at 0.5.
class SperlControlSpin : public ::testing::Test {
protected:
  SperlControlSpin() {
    _handle._pic.set_hot(Coord2D(0, -10));
    _down._pic.set_hot(Coord2D(0, -20));
    _spin.set_button_up_pic_up(_up._pic);
    _spin.set_button_up_pic_down(_up._pic);
    _spin.set_button_center_pic_up(_handle._pic);
    _spin.set_button_center_pic_down(_handle._pic);
    _spin.set_button_down_pic_up(_down._pic);
    _spin.set_button_down_pic_down(_down._pic);
    _spin.push_back_listener(&_listener);
    _window._group.push_back(_spin);
  }

  // One tick of the spin's timer at that time.
  void notify_at(double t) {
    sperl::Notify msg(_spin.get_timer_id(), t);
    _spin.send_message(msg);
  }

  sperl::test::MouseSettingsScope _mouse;
  TimerReliable::Hold _hold{10.0};
  ControlWindow _window;
  RecordingListener _listener;
  SolidPicture _up{20, 10, AlphaRGB{0, 0, 255, 255}};
  SolidPicture _handle{20, 10, AlphaRGB{0, 255, 0, 255}};
  SolidPicture _down{20, 10, AlphaRGB{255, 0, 0, 255}};
  sperl::Spin _spin{Coord2D(0, 0), nullptr, 0.5, Coord2D(20, 30)};
};

TEST_F(SperlControlSpin, HoldingAnArrowStepsOnceThenQuickFromHalfASecondThenVeryQuickFromTwo) {
  sperl::test::press(_spin, 5, 5);
  EXPECT_NEAR(_spin.get_val(), 0.501, 1e-12);
  ASSERT_EQ(_window._timer_periods, std::vector<float>{0.1f});
  const std::int32_t quick_id = _spin.get_timer_id();
  std::vector<int> stepped_at;
  for (int k = 1; k <= 21; ++k) {
    const double before = _spin.get_val();
    notify_at(10.0 + k / 10.0);
    if (_spin.get_val() != before) {
      stepped_at.push_back(k);
    }
  }
  std::vector<int> expected;
  for (int k = 7; k <= 21; ++k) {
    expected.push_back(k);
  }
  EXPECT_EQ(stepped_at, expected);
  EXPECT_NEAR(_spin.get_val(), 0.501 + 14 * 0.001 + 0.005, 1e-12);
  // The very quick phase runs on a timer of its own period.
  EXPECT_NE(_spin.get_timer_id(), quick_id);
  EXPECT_EQ(_window._timer_periods.back(), 0.03f);
  for (int j = 1; j <= 3; ++j) {
    notify_at(12.1 + j * 0.03);
  }
  EXPECT_NEAR(_spin.get_val(), 0.520 + 3 * 0.005, 1e-12);
  sperl::Notify stale(quick_id, 13.0);
  _spin.send_message(stale);
  EXPECT_NEAR(_spin.get_val(), 0.535, 1e-12);
  for (const RecordingListener::Change &c : _listener._changes) {
    EXPECT_EQ(c._priority, 200);
  }
  sperl::test::release(_spin, 5, 5);
  EXPECT_EQ(_spin.get_timer_id(), -1);
  EXPECT_FALSE(_window.has_timers_running());
  EXPECT_EQ(_window.get_mouse_capturer(), nullptr);
}

TEST_F(SperlControlSpin, TheDownArrowStepsDownAndTheValueStaysInRange) {
  _spin.set_val_auto(0.0005, 100);
  sperl::test::press(_spin, 5, 25);
  EXPECT_EQ(_spin.get_val(), 0.0);
  sperl::test::release(_spin, 5, 25);
  _spin.set_val_auto(0.9995, 100);
  sperl::test::press(_spin, 5, 5);
  EXPECT_EQ(_spin.get_val(), 1.0);
}

TEST_F(SperlControlSpin, NotchesTurnStepsIntoMovesFromNotchToNotch) {
  const std::vector<double> notches{0, 0.25, 0.5, 0.75, 1};
  _spin.set_notch_list(notches);
  _spin.set_quick_step(0.25);
  _spin.set_val_auto(0.3, 100);
  sperl::test::press(_spin, 5, 5);
  EXPECT_EQ(_spin.get_val(), 0.75);
  EXPECT_EQ(_spin.notch_nbr(0.3), 2);
  EXPECT_EQ(_spin.step_val(1.5, 0), 1.0) << "above the last notch";
  EXPECT_EQ(_spin.step_val(0.3, -7), 0.0);
}

TEST_F(SperlControlSpin, DraggingTheHandleUpRaisesTheValueByTheMouseStep) {
  sperl::test::press(_spin, 5, 15);
  ASSERT_EQ(_window._captures.size(), 1u);
  EXPECT_EQ(_window._captures[0], sperl::MouseCapture::TrackingType_RELATIVE);
  EXPECT_EQ(_window._nbr_set_timer, 0);
  sperl::test::move(_spin, 0, -18);
  EXPECT_NEAR(_spin.get_val(), 0.6, 1e-12);
  sperl::test::move(_spin, 7, 0);
  EXPECT_NEAR(_spin.get_val(), 0.6, 1e-12);
  sperl::test::release(_spin, 5, 15);
  sperl::test::move(_spin, 0, -18);
  EXPECT_NEAR(_spin.get_val(), 0.6, 1e-12);
}

TEST_F(SperlControlSpin, ARefusedTimerLeavesASingleStepAndALostCaptureEndsIt) {
  _window._refuse_timer_flag = true;
  sperl::test::press(_spin, 5, 5);
  EXPECT_NEAR(_spin.get_val(), 0.501, 1e-12);
  EXPECT_EQ(_spin.get_timer_id(), -1);
  _window._refuse_timer_flag = false;
  sperl::test::press(_spin, 5, 15);
  _window.release_mouse();
  sperl::test::move(_spin, 0, -18);
  EXPECT_NEAR(_spin.get_val(), 0.501, 1e-12);
}

// Records the box's text when a custom event arrives.
class TextListener : public RecordingListener {
public:
  void send_custom_event(long code, void *data_ptr) override {
    RecordingListener::send_custom_event(code, data_ptr);
    _texts.push_back(static_cast<sperl::TextBox &>(use_ci()).get_text());
  }
  std::vector<std::string> _texts;
};

// Codes 0 to 'A', each 10 pixels wide, 7 rows fully covered.
std::unique_ptr<sperl::FontInterface> block_font(std::vector<std::uint8_t> &bytes) {
  const int w = ('A' + 1) * 10;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * 8, 255);
  for (int x = 0; x < w; ++x) {
    pixels[static_cast<std::size_t>(7 * w + x)] = (x / 10) % 2 == 0 ? 0 : 255;
  }
  bytes = sperl::test::unicolor_apic(w, 8, pixels);
  return std::unique_ptr<sperl::FontInterface>(sperl::FontFactory::create_from_bytes(bytes.data(), bytes.size()));
}

class SperlControlTextBox : public ::testing::Test {
protected:
  SperlControlTextBox() {
    _box.push_back_listener(&_listener);
    _box.set_text_hot_point(Coord2D(2, 3));
    _box.set_frame_size(Coord2D(50, 12));
    _box.set_legend("Cutoff");
    _box.set_text("0.5");
    _window._group.push_back(_box);
  }

  std::vector<long> wheel(float delta) {
    _listener._events.clear();
    sperl::MouseWheelMove msg(Rect::whole_area(), Coord2D(12, 22), 0.f, delta, 0);
    _box.send_message(msg);
    return _listener.codes();
  }

  ControlWindow _window;
  TextListener _listener;
  sperl::TextBox _box{Coord2D(10, 20), nullptr, 0.0, Coord2D(50, 12)};
};

TEST_F(SperlControlTextBox, WheelStepsAreWholeNotchesSentOneByOne) {
  EXPECT_EQ(wheel(-2.f), (std::vector<long>{4, 4}));
  EXPECT_EQ(wheel(0.5f), std::vector<long>{});
  EXPECT_EQ(wheel(3.7f), (std::vector<long>{3, 3, 3}));
  EXPECT_EQ(wheel(-0.9f), std::vector<long>{});
  EXPECT_EQ(wheel(std::nanf("")), std::vector<long>{});
}

TEST_F(SperlControlTextBox, ANonEditableBoxReportsAPressAndNeverOpensTheField) {
  auto press = sperl::test::click_at(12, 22);
  EXPECT_EQ(_box.send_message(press), 1);
  ASSERT_EQ(_listener._events.size(), 1u);
  EXPECT_EQ(_listener._events[0]._code, 1);
  EXPECT_EQ(_listener._events[0]._data_ptr, &press);
  EXPECT_TRUE(_window._text_requests.empty());
  sperl::test::release(_box, 12, 22);
  EXPECT_EQ(_listener._events.size(), 1u);
}

TEST_F(SperlControlTextBox, AnEditableBoxReportsEventTwoOnlyForAValidatedEntry) {
  _box.set_editable_flag(true);
  sperl::test::press(_box, 12, 22);
  ASSERT_EQ(_window._text_requests, std::vector<std::string>{"0.5"});
  EXPECT_EQ(_window._text_zone, Rect(8, 17, 58, 29));
  EXPECT_EQ(_window._text_legend, "Cutoff");
  EXPECT_TRUE(_box.is_editing());
  sperl::test::press(_box, 12, 22);
  EXPECT_EQ(_window._text_requests.size(), 1u) << "already editing";

  sperl::TextInputFinished cancelled("0.9", false);
  _box.send_message(cancelled);
  EXPECT_FALSE(_box.is_editing());
  EXPECT_EQ(_box.get_text(), "0.5");
  EXPECT_TRUE(_listener._events.empty());

  sperl::test::press(_box, 12, 22);
  sperl::TextInputFinished validated("0.75", true);
  _box.send_message(validated);
  EXPECT_EQ(_listener.codes(), std::vector<long>{2});
  EXPECT_EQ(_listener._texts, std::vector<std::string>{"0.75"});
  EXPECT_EQ(_box.get_text(), "0.75");
  EXPECT_FALSE(_box.is_editing());
}

TEST_F(SperlControlTextBox, StoppingOrARefusedRequestLeavesTheBoxIdle) {
  _box.set_editable_flag(true);
  _window._refuse_text_flag = true;
  EXPECT_EQ(_box.begin_editing(), -1);
  EXPECT_FALSE(_box.is_editing());
  _window._refuse_text_flag = false;
  EXPECT_EQ(_box.begin_editing(), 0);
  _box.disable();
  EXPECT_EQ(_window._nbr_text_stops, 1);
  EXPECT_FALSE(_box.is_editing());
  EXPECT_TRUE(_listener._events.empty());
}

TEST_F(SperlControlTextBox, WithoutAFontOnlyTheBackgroundIsDrawnAndWithOneTheText) {
  SolidPicture white(50, 12, AlphaRGB{255, 255, 255, 255});
  _box.set_background(white._pic);
  _box.set_font_color(0L);
  _box.set_text("A");
  {
    MemBuffer buf(64, 64, AlphaRGB{9, 9, 9, 9});
    sperl::Redraw redraw(Rect(0, 0, 64, 64), buf);
    EXPECT_EQ(_box.send_message(redraw), 0);
    EXPECT_TRUE(sperl::test::same(buf.at(12, 22), AlphaRGB{255, 255, 255, 255}));
  }
  std::vector<std::uint8_t> bytes;
  auto font = block_font(bytes);
  ASSERT_NE(font, nullptr);
  _box.set_font(*font);
  MemBuffer buf(64, 64, AlphaRGB{9, 9, 9, 9});
  sperl::Redraw redraw(Rect(0, 0, 64, 64), buf);
  _box.send_message(redraw);
  // The frame starts at the box origin minus the hot point: (8, 17).
  EXPECT_EQ(buf.at(12, 22)._g, 0);
  EXPECT_EQ(buf.at(17, 23)._g, 0);
  EXPECT_EQ(buf.at(19, 22)._g, 255) << "after the glyph";
  EXPECT_EQ(buf.at(12, 25)._g, 255) << "below the glyph";
}

} // namespace
