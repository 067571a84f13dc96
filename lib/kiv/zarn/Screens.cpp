#include "kiv/zarn/Screens.h"

namespace kiv::zarn {

namespace {

kiv::zarw::Rect rect_of(const plat::ScreenRect &rect) {
  return kiv::zarw::Rect(static_cast<float>(rect._x), static_cast<float>(rect._y), static_cast<float>(rect._width),
                         static_cast<float>(rect._height));
}

} // namespace

std::vector<kiv::zarw::Rect> ScreensImpl::get_layout() {
  std::vector<kiv::zarw::Rect> rect_arr;
  for (const plat::ScreenRect &screen : plat::Display::use_instance().get_screens()) {
    rect_arr.push_back(rect_of(screen));
  }
  return rect_arr;
}

kiv::zarw::Rect ScreensImpl::get_main_screen_without_decorations() {
  return rect_of(plat::Display::use_instance().get_work_area());
}

Screens &Screens::use_instance() {
  static Screens screens;
  return screens;
}

Screens::Screens()
    : _layout(ScreensImpl::get_layout()),
      _main_screen_without_decorations(ScreensImpl::get_main_screen_without_decorations()) {}

plat::ScreenRect Screens::get_primary_screen() const {
  if (_layout.empty()) {
    return plat::ScreenRect();
  }
  const kiv::zarw::Rect &rect = _layout.front();
  return plat::ScreenRect{static_cast<int>(rect._origin._x), static_cast<int>(rect._origin._y),
                          static_cast<int>(rect._size._width), static_cast<int>(rect._size._height)};
}

} // namespace kiv::zarn
