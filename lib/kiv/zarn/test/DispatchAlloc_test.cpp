#include "FrameRig.h"

#include "kiv/zarn/FrameConduct.h"
#include "kiv/zarn/FrameTransform.h"
#include "kiv/zarn/base/EventDispatcherStandard.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::RecordingView;
using kiv::zarw::Point;
using kiv::zarw::Size;

class Band : public ConductBase {};

class Dragger : public Frame {
public:
  Dragger() : Frame("dragger"), _std(*this) {
    using M = EventDispatcherStandardMouse<Dragger>;
    _std._mouse.configure_gesture(M::Button_LEFT, &Dragger::pressed, &Dragger::released, &Dragger::dragged);
    _std._mouse.configure_mouse_moved(&Dragger::moved);
    add(_std);
  }
  ~Dragger() override {
    remove(_std);
    remove_from_parents();
  }
  void pressed(Event & /*e*/) { acquire_mouse_capture(); }
  void released(Event & /*e*/) { release_mouse_capture(); }
  void dragged(Event &e) { _sum += e._mouse._location.get_x() + (e.get<Band>() != nullptr ? 1.0f : 0.0f); }
  void moved(Event &e) { _sum += e._mouse._location.get_y(); }
  float _sum = 0;

private:
  EventDispatcherStandard<Dragger> _std;
};

TEST(ZarnPropagation, ADispatchAllocatesNothingBeyondTheTargetPathCopy) {
  RecordingView view;
  FrameTransform scaled("scaled");
  scaled.set_scale(2, 2);
  FrameConduct<Band> band("band");
  view.root().insert_top(scaled);
  scaled.insert_top(band);
  std::vector<std::unique_ptr<Dragger>> draggers;
  for (int i = 0; i < 8; ++i) {
    draggers.push_back(std::make_unique<Dragger>());
    draggers.back()->set_origin(Point(static_cast<float>(20 * i), 0));
    draggers.back()->set_bounds(Size(10, 10));
    band.insert_top(*draggers.back());
  }
  // Warm up: capture, drags and moves, so the event's stacks have grown.
  view.mouse(Event::Type_MOUSE_MOVED, Point(5, 5));
  view.mouse(Event::Type_MOUSE_BUTTON_PRESSED, Point(5, 5), true, 1, 1);
  view.mouse(Event::Type_MOUSE_MOVED, Point(300, 5), true);
  ASSERT_EQ(view.get_mouse_capture_frame_ptr(), draggers[0].get());

  view.event()._target_frame_path.clear();
  view.event()._target_frame_path.shrink_to_fit();
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  view.mouse(Event::Type_MOUSE_MOVED, Point(310, 7), true);
  view.mouse(Event::Type_MOUSE_MOVED, Point(320, 9), true);
  const long count = counter.stop();
  // The first drag copies the capture path into the event once; the second
  // reuses its room.
  EXPECT_LE(count, 1);
  EXPECT_GT(draggers[0]->_sum, 0.0f);
  for (auto &d : draggers) {
    d->remove_from_parents();
  }
  band.clear();
  scaled.clear();
}

} // namespace
} // namespace kiv::zarn
