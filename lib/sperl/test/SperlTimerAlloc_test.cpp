#include "sperl/BackgroundItem.h"
#include "sperl/CtrlGroupItem.h"
#include "sperl/FontInterface.h"
#include "sperl/Knob.h"
#include "sperl/MessagesDown.h"
#include "sperl/PicDataFactory.h"
#include "sperl/PicDataInterface.h"
#include "sperl/PicLayer.h"
#include "sperl/TextBox.h"
#include "sperl/MessagesUp.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/SPTreeNodeInterface.h"
#include "sperl/TimerManager.h"
#include "sperl/TimerMultiClient.h"
#include "sperl/WindowInterface.h"

#include "PixelTestKit.h"

#include "kiv/sys/TimerReliable.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

class QuietWindow : public sperl::WindowInterface {
public:
  QuietWindow() : sperl::WindowInterface(sperl::Coord2D(800, 600)), _timer_mgr(*this) {}

  sperl::TimerManager _timer_mgr;

  int send_message(sperl::MessageInterface &msg) override {
    if (auto *set_ptr = dynamic_cast<sperl::SetTimer *>(&msg)) {
      return _timer_mgr.set_timer(*set_ptr);
    }
    if (auto *clear_ptr = dynamic_cast<sperl::ClearTimer *>(&msg)) {
      return _timer_mgr.clear_timer(*clear_ptr);
    }
    return -1;
  }

protected:
  int do_open(void *) override { return 0; }
  void do_close() override {}
};

class Counter : public sperl::MessageHandlerInterface {
public:
  int send_message(sperl::MessageInterface &) override {
    ++_nbr;
    return 0;
  }
  int _nbr = 0;
};

class Buffer : public sperl::RenderingBufferInterface {
public:
  Buffer() : sperl::RenderingBufferInterface(sperl::Coord2D(128, 128)), _pixels(128 * 128 * 4) {}
  std::uint8_t *get_data_ptr() override { return _pixels.data(); }
  void blit(const sperl::Coord2D &, const sperl::Coord2D &) override { ++_nbr_blits; }
  int _nbr_blits = 0;

private:
  std::vector<std::uint8_t> _pixels;
};

class Fill : public sperl::BackgroundNodeInterface {
protected:
  int do_send_message(sperl::MessageInterface &msg) override {
    if (auto *redraw = dynamic_cast<sperl::Redraw *>(&msg)) {
      redraw->get_rend_buf_ref().get_data_ptr()[0] = 1;
    }
    return 0;
  }
};

TEST(SperlTimerAlloc, TicksAllocateNothing) {
  kiv::sys::TimerReliable::Hold hold(10.0);
  QuietWindow window;
  Counter a;
  Counter b;
  Counter c;
  sperl::TimerMultiClient multi;
  multi.add_client(a);
  multi.add_client(b);
  multi.start(0.01, window);
  std::int32_t id = 0;
  sperl::SetTimer set(c, 0.02f, id);
  ASSERT_EQ(window.send_message(set), 0);
  window._timer_mgr.tick();

  kiv::test::AllocCounter counter;
  for (int i = 0; i < 100; ++i) {
    hold.advance(0.005);
    window._timer_mgr.tick();
  }
  EXPECT_EQ(counter.stop(), 0);
  EXPECT_GT(a._nbr, 40);
  EXPECT_GT(c._nbr, 20);
}

TEST(SperlTimerAlloc, ARedrawAllocatesNothing) {
  QuietWindow window;
  Buffer buffer;
  Fill fill;
  window.set_rd_buf(&buffer);
  window.set_background_root(fill);

  kiv::test::AllocCounter counter;
  window.split_redraw(sperl::Rect(0, 0, 800, 600));
  EXPECT_EQ(counter.stop(), 0);
  EXPECT_EQ(buffer._nbr_blits, 7 * 5);
}

// The real drawers: a background picture, pictures of both alpha kinds
// (one half transparent), a knob with its spot and a line of text.
TEST(SperlTimerAlloc, ARedrawOfPicturesAKnobAndTextAllocatesNothing) {
  using sperl::AlphaRGB;
  using sperl::Coord2D;
  std::vector<AlphaRGB> palette(16, AlphaRGB{10, 20, 30, 255});
  const auto bkg_bytes =
      sperl::test::make_apic(0, 8, 300, 200, palette, std::vector<std::uint8_t>(300 * 200, 3));
  const auto disc_bytes =
      sperl::test::make_apic(1, 24, 40, 40, {}, std::vector<std::uint8_t>(40 * 40 * 4, 128));
  std::vector<std::uint8_t> dot_pixels(8 * 8 * 2, 200);
  const auto dot_bytes = sperl::test::make_apic(1, 8, 8, 8, palette, dot_pixels);
  std::vector<std::uint8_t> coverage(20 * 8, 0);
  for (int x = 0; x < 20; ++x) {
    coverage[7 * 20 + x] = (x / 2) % 2 == 0 ? 0 : 255;
    coverage[static_cast<std::size_t>(x)] = 255;
  }
  const auto font_bytes = sperl::test::unicolor_apic(20, 8, coverage);
  std::unique_ptr<sperl::PicDataInterface> bkg_data(
      sperl::PicDataFactory::create_from_bytes(bkg_bytes.data(), bkg_bytes.size()));
  std::unique_ptr<sperl::PicDataInterface> disc_data(
      sperl::PicDataFactory::create_from_bytes(disc_bytes.data(), disc_bytes.size()));
  std::unique_ptr<sperl::PicDataInterface> dot_data(
      sperl::PicDataFactory::create_from_bytes(dot_bytes.data(), dot_bytes.size()));
  std::unique_ptr<sperl::FontInterface> font(
      sperl::FontFactory::create_from_bytes(font_bytes.data(), font_bytes.size()));
  ASSERT_NE(bkg_data, nullptr);
  ASSERT_NE(disc_data, nullptr);
  ASSERT_NE(dot_data, nullptr);
  ASSERT_NE(font, nullptr);
  sperl::Picture bkg_pic;
  bkg_pic.set_data(*bkg_data);
  sperl::Picture disc_pic;
  disc_pic.set_data(*disc_data);
  sperl::Picture dot_pic;
  dot_pic.set_data(*dot_data);
  dot_pic.set_hot(Coord2D(-16, -16));

  sperl::BackgroundItem bkg;
  bkg.set_picture(bkg_pic);
  bkg.refresh_coord(Coord2D(0, 0));
  sperl::PicLayer layer(Coord2D(10, 10), nullptr, 0.0, Coord2D(40, 40));
  layer.add_pic(disc_pic, 1.f);
  layer.add_pic(dot_pic, 0.5f);
  sperl::Knob knob(Coord2D(100, 50), nullptr, 0.3, Coord2D(40, 40));
  knob.set_button_pic(0, disc_pic);
  knob.set_spot_pic(dot_pic);
  knob.set_radius(12);
  sperl::TextBox label(Coord2D(150, 120), nullptr, 0.0, Coord2D(100, 8));
  label.set_font(*font);
  label.set_frame_size(Coord2D(100, 8));
  sperl::CtrlGroupItem root;
  root.push_back(layer);
  root.push_back(knob);
  root.push_back(label);
  root.refresh_coord(Coord2D(0, 0));
  QuietWindow window;
  Buffer buffer;
  window.set_rd_buf(&buffer);
  window.set_background_root(bkg);
  window.set_ctrl_group_root(root);
  ASSERT_EQ(window.open(nullptr), 0);

  kiv::test::AllocCounter counter;
  label.set_text("\x01\x02\x01 \x02");
  window.split_redraw(sperl::Rect(0, 0, 300, 200));
  window.split_redraw(sperl::Rect(90, 40, 160, 100));
  EXPECT_EQ(counter.stop(), 0);
  EXPECT_EQ(buffer._nbr_blits, 3 * 2 + 1);
  window.close();
}

} // namespace
