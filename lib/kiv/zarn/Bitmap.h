#pragma once

#include "kiv/zarn/PixArgb.h"

namespace kiv::zarn {

class Color;

// An in-memory image of PixArgbLE pixels, rows top to bottom, each exactly
// _width pixels. Straight after loading; premultiply or colourise before it
// is drawn or becomes a texture. One thread changes a bitmap at a time.
class Bitmap {
public:
  Bitmap() = default;
  Bitmap(const Bitmap &other);
  Bitmap &operator=(const Bitmap &other);
  virtual ~Bitmap();

  // Transparent black pixels; 2^30 pixels or more throws std::bad_alloc.
  void resize(unsigned int width, unsigned int height);
  void swap(Bitmap &other);
  void premultiply();
  unsigned int size() const { return _width * _height; }
  unsigned int get_width() const { return _width; }
  unsigned int get_height() const { return _height; }
  bool is_fully_transparent() const;
  PixArgbLE *data() { return _data_ptr; }
  const PixArgbLE *data() const { return _data_ptr; }
  PixArgbLE &operator[](unsigned int i) { return _data_ptr[i]; }
  const PixArgbLE &operator[](unsigned int i) const { return _data_ptr[i]; }
  PixArgbLE &operator()(unsigned int x, unsigned int y) { return _data_ptr[x + y * _width]; }
  const PixArgbLE &operator()(unsigned int x, unsigned int y) const {
    return _data_ptr[x + y * _width];
  }
  // Zeroes the pixels of the rectangle that lie inside the bitmap.
  void clear_rect(int x, int y, unsigned int width, unsigned int height);
  void colorize_premultiply(const Color &color);
  // Frees the pixels; the size stays.
  void release();

  static constexpr unsigned long long MAX_PIXELS = 1ULL << 30;

private:
  unsigned int _width = 0;
  unsigned int _height = 0;
  PixArgbLE *_data_ptr = nullptr;
  bool _release_data_flag = false;
};

} // namespace kiv::zarn
