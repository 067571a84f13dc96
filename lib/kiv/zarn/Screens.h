#pragma once

// The monitors and the primary work area, read once on first use, for
// layout code. GUI thread.

#include "kiv/zarn/plat/Display.h"
#include "kiv/zarw/geom/Rect.h"

#include <vector>

namespace kiv::zarn {

class ScreensImpl {
public:
  static std::vector<kiv::zarw::Rect> get_layout();
  static kiv::zarw::Rect get_main_screen_without_decorations();
};

class Screens {
public:
  static Screens &use_instance();
  virtual ~Screens() = default;
  Screens(const Screens &) = delete;
  Screens &operator=(const Screens &) = delete;

  const std::vector<kiv::zarw::Rect> &get_layout() const { return _layout; }
  const kiv::zarw::Rect &get_main_screen_without_decorations() const { return _main_screen_without_decorations; }
  // The first monitor, in whole pixels.
  plat::ScreenRect get_primary_screen() const;

private:
  Screens();

  std::vector<kiv::zarw::Rect> _layout;
  kiv::zarw::Rect _main_screen_without_decorations;
};

} // namespace kiv::zarn
