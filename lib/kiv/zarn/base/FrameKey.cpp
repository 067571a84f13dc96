#include "kiv/zarn/base/FrameKey.h"

namespace kiv::zarn {

FrameKey::FrameKey() : Frame("FrameKey"), _dispatcher(*this), _event(*this) {
  _dispatcher._keyboard.configure_key(kiv::zarn::Event::Pass_CRUMB, &FrameKey::key_pressed);
  add(_dispatcher);
}

FrameKey::~FrameKey() { remove(_dispatcher); }

void FrameKey::set_spatial() {
  // The frame's counts are read when the dispatcher is added.
  remove(_dispatcher);
  _dispatcher._keyboard.configure_key(kiv::zarn::Event::Pass_SPATIAL, &FrameKey::key_pressed);
  add(_dispatcher);
}

void FrameKey::key_pressed(kiv::zarn::Event &event) {
  const auto it = _key_set.lower_bound(event._key);
  if (it == _key_set.end() || event._key < *it) {
    return;
  }
  _event._event_ptr = &event;
  _delegate.param_ref_signal(_event);
  event.block();
  event.skip_passes();
}

} // namespace kiv::zarn
