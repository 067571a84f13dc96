#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/SPTreeNodeInterface.h"
#include "sperl/TimerManager.h"
#include "sperl/TimerMultiClient.h"
#include "sperl/WindowInterface.h"

#include "kiv/sys/TimerReliable.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace
