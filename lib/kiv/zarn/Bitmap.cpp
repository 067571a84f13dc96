#include "kiv/zarn/Bitmap.h"

#include "kiv/zarn/ColorEngine.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace kiv::zarn {

Bitmap::Bitmap(const Bitmap &other) { *this = other; }

Bitmap &Bitmap::operator=(const Bitmap &other) {
  if (this != &other && other._data_ptr != nullptr) {
    resize(other._width, other._height);
    std::memcpy(_data_ptr, other._data_ptr, size_t(size()) * sizeof(PixArgbLE));
  }
  return *this;
}

Bitmap::~Bitmap() { release(); }

void Bitmap::resize(unsigned int width, unsigned int height) {
  const unsigned long long count = static_cast<unsigned long long>(width) * height;
  if (count >= MAX_PIXELS) {
    throw std::bad_alloc();
  }
  release();
  _data_ptr = new PixArgbLE[count];
  std::memset(static_cast<void *>(_data_ptr), 0, size_t(count) * sizeof(PixArgbLE));
  _width = width;
  _height = height;
  _release_data_flag = true;
}

void Bitmap::swap(Bitmap &other) {
  std::swap(_width, other._width);
  std::swap(_height, other._height);
  std::swap(_data_ptr, other._data_ptr);
  std::swap(_release_data_flag, other._release_data_flag);
}

void Bitmap::premultiply() {
  if (_data_ptr == nullptr) {
    return;
  }
  const unsigned int n = size();
  for (unsigned int i = 0; i < n; ++i) {
    PixArgbLE &p = _data_ptr[i];
    p._r = static_cast<uint8_t>(p._r * p._a >> 8);
    p._g = static_cast<uint8_t>(p._g * p._a >> 8);
    p._b = static_cast<uint8_t>(p._b * p._a >> 8);
  }
}

bool Bitmap::is_fully_transparent() const {
  if (_data_ptr == nullptr) {
    return true;
  }
  const unsigned int n = size();
  for (unsigned int i = 0; i < n; ++i) {
    if (_data_ptr[i]._a != 0) {
      return false;
    }
  }
  return true;
}

void Bitmap::clear_rect(int x, int y, unsigned int width, unsigned int height) {
  if (_data_ptr == nullptr) {
    return;
  }
  const long long x0 = std::max<long long>(x, 0);
  const long long y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + width, _width);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + height, _height);
  for (long long row = y0; row < y1; ++row) {
    for (long long col = x0; col < x1; ++col) {
      _data_ptr[col + row * _width] = PixArgbLE();
    }
  }
}

void Bitmap::colorize_premultiply(const Color &color) {
  ColorEngine::use_instance().colorize_premultiply_in_place(*this, color);
}

void Bitmap::release() {
  if (_release_data_flag) {
    delete[] _data_ptr;
  }
  _data_ptr = nullptr;
  _release_data_flag = false;
}

} // namespace kiv::zarn
