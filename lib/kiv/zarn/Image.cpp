#include "kiv/zarn/Image.h"

namespace kiv::zarn {

namespace {

std::array<unsigned int, 3> split(float length, const unsigned int (&ends)[3]) {
  const long long total = length > 0 ? static_cast<long long>(length) : 0;
  const long long middle = total - ends[0] - ends[2];
  return {ends[0], middle > 0 ? static_cast<unsigned int>(middle) : 0u, ends[2]};
}

} // namespace

kiv::zarw::Quad make_quad(const Image &image) {
  using kiv::zarw::Point;
  return kiv::zarw::Quad(Point(0, 0), Point(image._tex_s, 0), Point(image._tex_s, image._tex_t),
                         Point(0, image._tex_t));
}

bool SprungImage::empty() const {
  for (const Image &image : _image_arr) {
    if (!image.empty()) {
      return false;
    }
  }
  return true;
}

std::array<unsigned int, 3> SprungImage::get_cols_width(float width) const {
  return split(width, _col_width);
}

std::array<unsigned int, 3> SprungImage::get_rows_height(float height) const {
  return split(height, _row_height);
}

} // namespace kiv::zarn
