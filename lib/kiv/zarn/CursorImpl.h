#pragma once

// The platform part of a Cursor: an X cursor made from premultiplied ARGB
// pixels, with no mask (the pixels' alpha gives the transparency). GUI
// thread.

#include "kiv/zarn/plat/Display.h"
#include "kiv/zarw/geom/Point.h"

namespace kiv::zarn {

class Bitmap;

class CursorImpl {
public:
  CursorImpl() = default;
  virtual ~CursorImpl() { release(); }
  CursorImpl(const CursorImpl &) = delete;
  CursorImpl &operator=(const CursorImpl &) = delete;

  // The bitmap's pixels as they are (premultiplied), the hot point truncated
  // toward zero and kept inside the image. A cursor the window system
  // refuses is logged and leaves the handle as it was.
  void create(const Bitmap &bitmap, const kiv::zarw::Point &hot_point);
  // Shows it over the view window holding the pointer; nothing without a
  // handle.
  void set();
  void release();
  plat::CursorId get_handle() const { return _hicon; }

private:
  plat::CursorId _hicon = 0;
};

} // namespace kiv::zarn
