#pragma once

#include "sperl/RenderingBufferInterface.h"

#include <cstdint>
#include <vector>

struct _XDisplay;
struct _XImage;
struct _XGC;

namespace sperl {

// The window's tile buffer: one 32-bit XImage (blue, green, red, fourth byte
// on a little-endian TrueColor visual), put onto the window per tile. Its
// pixels exist from construction; blit does nothing until bound.
class RenderingBufferWin32 : public RenderingBufferInterface {
public:
  explicit RenderingBufferWin32(const Coord2D &size);
  ~RenderingBufferWin32() override;

  // Binds to a window of dpy_ptr (releasing an earlier binding); 0 unbinds.
  void set_window(_XDisplay *dpy_ptr, unsigned long window);

  std::uint8_t *get_data_ptr() override { return _pixels.data(); }
  void blit(const Coord2D &dest, const Coord2D &size) override;

private:
  void unbind();

  std::vector<std::uint8_t> _pixels;
  _XDisplay *_dpy_ptr = nullptr;
  unsigned long _window = 0;
  _XImage *_image_ptr = nullptr;
  _XGC *_gc_ptr = nullptr;
};

} // namespace sperl
