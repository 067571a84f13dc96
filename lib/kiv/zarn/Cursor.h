#pragma once

// A mouse cursor made from a bitmap and a hot point (image pixels from the
// top-left corner). The CursorManager keeps the program's cursors; frames
// reach them through Application. GUI thread.

#include "kiv/zarn/CursorImpl.h"
#include "kiv/zarw/geom/Point.h"

#include <memory>

namespace kiv::zarn {

class Bitmap;

class Cursor {
public:
  // The bitmap is premultiplied.
  Cursor(const Bitmap &bitmap, const kiv::zarw::Point &hot_point);
  // Loads the image by name (resources, then files) and premultiplies it; an
  // image that cannot be loaded gives a cursor without handle.
  Cursor(const char *name_0, const kiv::zarw::Point &hot_point);
  virtual ~Cursor() = default;
  Cursor(const Cursor &) = delete;
  Cursor &operator=(const Cursor &) = delete;

  // Makes it the current cursor; nothing when it has no handle.
  void set() { _impl_ptr->set(); }
  const CursorImpl &get_impl() const { return *_impl_ptr; }

private:
  void create(const Bitmap &bitmap, const kiv::zarw::Point &hot_point) { _impl_ptr->create(bitmap, hot_point); }

  std::unique_ptr<CursorImpl> _impl_ptr;
};

} // namespace kiv::zarn
