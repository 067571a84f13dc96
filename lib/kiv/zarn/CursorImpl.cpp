#include "kiv/zarn/CursorImpl.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/Bitmap.h"

#include <algorithm>

namespace kiv::zarn {

void CursorImpl::create(const Bitmap &bitmap, const kiv::zarw::Point &hot_point) {
  plat::CursorImage image;
  image._width = int(bitmap.get_width());
  image._height = int(bitmap.get_height());
  image._argb.resize(bitmap.size());
  for (unsigned int i = 0; i < bitmap.size(); ++i) {
    image._argb[i] = bitmap[i].word();
  }
  // Truncated toward zero, then into the image (NaN goes to 0).
  const auto clamp = [](float v, int size) {
    const int n = (v >= 0.0f && v < float(size)) ? int(v) : (v >= float(size) ? size - 1 : 0);
    return std::max(0, std::min(n, size - 1));
  };
  image._hot_x = clamp(hot_point._x, image._width);
  image._hot_y = clamp(hot_point._y, image._height);
  const plat::CursorId cursor_id = plat::Display::use_instance().create_cursor(image);
  if (cursor_id == 0) {
    KIV_LOG_ERR("create(): Cannot create bitmap mask. Returned Windows error code 0x%1rm8w0X%.", 0);
    return;
  }
  release();
  _hicon = cursor_id;
}

void CursorImpl::set() {
  if (_hicon != 0) {
    plat::Display::use_instance().set_cursor(_hicon);
  }
}

void CursorImpl::release() {
  if (_hicon != 0) {
    plat::Display::use_instance().free_cursor(_hicon);
    _hicon = 0;
  }
}

} // namespace kiv::zarn
