#include "kiv/zarn/Cursor.h"

#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/ImageLoader.h"

namespace kiv::zarn {

Cursor::Cursor(const Bitmap &bitmap, const kiv::zarw::Point &hot_point) : _impl_ptr(std::make_unique<CursorImpl>()) {
  create(bitmap, hot_point);
}

Cursor::Cursor(const char *name_0, const kiv::zarw::Point &hot_point) : _impl_ptr(std::make_unique<CursorImpl>()) {
  Bitmap bitmap;
  if (!ImageLoader::use_instance().load(bitmap, name_0, false)) {
    return;
  }
  // The window system takes premultiplied pixels only.
  bitmap.premultiply();
  create(bitmap, hot_point);
}

} // namespace kiv::zarn
