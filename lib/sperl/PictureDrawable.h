#pragma once

#include "sperl/PicDataInterface.h"
#include "sperl/RenderingBufferInterface.h"

#include <algorithm>
#include <vector>

namespace sperl {

// A picture drawn in memory: a buffer of its own pixels, seen through
// picture data of kind T. Blitting it somewhere does nothing.
class PictureDrawableInterface : public RenderingBufferInterface {
public:
  using RenderingBufferInterface::RenderingBufferInterface;
  virtual PicDataInterface &use_pic_data() = 0;
};

template <class T>
class PictureDrawableTpl : public PictureDrawableInterface {
public:
  // Negative sizes give an empty picture.
  explicit PictureDrawableTpl(const Coord2D &size)
      : PictureDrawableInterface(Coord2D(std::max(size._x, 0), std::max(size._y, 0))),
        _pixels(static_cast<std::size_t>(std::max(get_size()._x * get_size()._y, 1))),
        _pic_data(get_size(), &_pixels[0]._b, nullptr, 0) {}

  std::uint8_t *get_data_ptr() override { return &_pixels[0]._b; }
  void blit(const Coord2D & /*dest*/, const Coord2D & /*size*/) override {}
  PicDataInterface &use_pic_data() override { return _pic_data; }
  void fill(const AlphaRGB &colour) { std::fill(_pixels.begin(), _pixels.end(), colour); }

private:
  std::vector<AlphaRGB> _pixels;
  T _pic_data;
};

} // namespace sperl
