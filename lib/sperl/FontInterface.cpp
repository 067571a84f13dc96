#include "sperl/FontInterface.h"

#include "sperl/ApicFormat.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/TextFrame.h"
#include "sys_win32/fnc.h"

#include <algorithm>
#include <cstring>

namespace sperl {

FontInterface::FontInterface(const Coord2D &pic_size, const std::vector<int> &sep_values)
    : _pic_size(pic_size), _text_height(std::max(pic_size._y - 1, 0)) {
  int start = 0;
  for (int x = 1; x <= static_cast<int>(sep_values.size()); ++x) {
    if (x == static_cast<int>(sep_values.size()) || sep_values[static_cast<std::size_t>(x)] != sep_values[static_cast<std::size_t>(start)]) {
      _char_list.push_back(CharDim{x - start, start});
      start = x;
    }
  }
}

int FontInterface::get_line_width(const TextFrame &frame) const {
  int width = 0;
  for (const char c : frame.get_mapped_text()) {
    const auto code = static_cast<unsigned char>(c);
    if (code < _char_list.size()) {
      width += _char_list[code]._width;
    }
  }
  return width;
}

void FontInterface::print(const Rect &r, RenderingBufferInterface &buf, const TextFrame &frame) const {
  const Coord2D &size = frame.get_size();
  const Coord2D &buf_size = buf.get_size();
  const long long col_first = std::max(0, r._left);
  const long long col_end =
      std::min({static_cast<long long>(size._x), static_cast<long long>(r._right), static_cast<long long>(r._left) + buf_size._x});
  const long long row_first = std::max(0, r._up);
  const long long row_end = std::min({static_cast<long long>(std::min(size._y, _text_height)),
                                      static_cast<long long>(r._down), static_cast<long long>(r._up) + buf_size._y});
  if (col_end <= col_first || row_end <= row_first) {
    return;
  }
  int offset = 0;
  if (frame.get_justification() != TextFrame::Justification_LEFT) {
    offset = size._x - get_line_width(frame);
    if (frame.get_justification() == TextFrame::Justification_CENTER) {
      offset /= 2;
    }
  }
  // Buffer columns.
  const long long vis_first = col_first - r._left;
  const long long vis_end = col_end - r._left;
  const int buf_row = static_cast<int>(row_first - r._up);
  long long pen = static_cast<long long>(offset) - r._left;
  for (const char c : frame.get_mapped_text()) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= _char_list.size()) {
      continue;
    }
    const CharDim &glyph = _char_list[code];
    const long long gw = glyph._width;
    const long long left_cut = std::max(0LL, vis_first - pen);
    const long long right_cut = std::max(0LL, pen + gw - vis_end);
    if (left_cut + right_cut < gw) {
      blit_char(Rect(static_cast<int>(glyph._start + left_cut), static_cast<int>(row_first),
                     static_cast<int>(glyph._start + gw - right_cut), static_cast<int>(row_end)),
                Coord2D(static_cast<int>(pen + left_cut), buf_row), buf, frame.get_font_color());
    }
    pen += gw;
  }
}

template <class Proc>
void FontInterface::walk_char(const Rect &src, const Coord2D &dest, RenderingBufferInterface &buf, Proc proc) const {
  const Coord2D &buf_size = buf.get_size();
  std::uint8_t *base_ptr = buf.get_data_ptr();
  for (int fy = std::max(src._up, 0); fy < std::min(src._down, _text_height); ++fy) {
    const long long by = static_cast<long long>(dest._y) + (fy - src._up);
    if (by < 0 || by >= buf_size._y) {
      continue;
    }
    for (int fx = std::max(src._left, 0); fx < std::min(src._right, _pic_size._x); ++fx) {
      const long long bx = static_cast<long long>(dest._x) + (fx - src._left);
      if (bx < 0 || bx >= buf_size._x) {
        continue;
      }
      proc(fx, fy, base_ptr + (by * buf_size._x + bx) * 4);
    }
  }
}

UnicolorFont::UnicolorFont(const Coord2D &pic_size, const std::uint8_t *coverage_ptr)
    : FontInterface(pic_size,
                    [&] {
                      std::vector<int> sep(static_cast<std::size_t>(pic_size._x));
                      for (int x = 0; x < pic_size._x; ++x) {
                        sep[static_cast<std::size_t>(x)] =
                            coverage_ptr[static_cast<std::size_t>(pic_size._y - 1) * pic_size._x + x];
                      }
                      return sep;
                    }()),
      _coverage_ptr(coverage_ptr) {}

void UnicolorFont::blit_char(const Rect &src, const Coord2D &dest, RenderingBufferInterface &buf,
                             std::uint32_t color) const {
  const int channel[3] = {static_cast<int>(color & 255), static_cast<int>((color >> 8) & 255),
                          static_cast<int>((color >> 16) & 255)};
  const int w = get_pic_size()._x;
  walk_char(src, dest, buf, [&](int fx, int fy, std::uint8_t *dst) {
    const int k = _coverage_ptr[static_cast<std::size_t>(fy) * w + fx];
    for (int i = 0; i < 3; ++i) {
      dst[i] = static_cast<std::uint8_t>(dst[i] + (((channel[i] - dst[i]) * k) >> 8));
    }
  });
}

MulticolorFont::MulticolorFont(const Coord2D &pic_size, const std::uint8_t *pixel_ptr, const std::uint8_t *palette_ptr,
                               int palette_count)
    : FontInterface(pic_size,
                    [&] {
                      std::vector<int> sep(static_cast<std::size_t>(pic_size._x));
                      for (int x = 0; x < pic_size._x; ++x) {
                        sep[static_cast<std::size_t>(x)] =
                            pixel_ptr[(static_cast<std::size_t>(pic_size._y - 1) * pic_size._x + x) * 2];
                      }
                      return sep;
                    }()),
      _pixel_ptr(pixel_ptr) {
  for (AlphaRGB &entry : _palette) {
    entry = AlphaRGB{0, 0, 0, 255};
  }
  if (palette_ptr != nullptr) {
    std::memcpy(_palette, palette_ptr, static_cast<std::size_t>(std::clamp(palette_count, 0, 256)) * 4);
  }
}

void MulticolorFont::blit_char(const Rect &src, const Coord2D &dest, RenderingBufferInterface &buf,
                               std::uint32_t) const {
  const int w = get_pic_size()._x;
  walk_char(src, dest, buf, [&](int fx, int fy, std::uint8_t *dst) {
    const std::uint8_t *pix = _pixel_ptr + (static_cast<std::size_t>(fy) * w + fx) * 2;
    const AlphaRGB &p = _palette[pix[0]];
    const int weight = 255 - pix[1];
    const std::uint8_t *colour = &p._b;
    for (int i = 0; i < 3; ++i) {
      dst[i] = static_cast<std::uint8_t>(dst[i] + (((colour[i] - dst[i]) * weight) >> 8));
    }
  });
}

FontFactory &FontFactory::get_instance() {
  static FontFactory instance;
  return instance;
}

FontInterface *FontFactory::create(const char *name_0) {
  std::size_t size = 0;
  const std::uint8_t *data_ptr = sys::get_resource("APIC", name_0, &size);
  return create_from_bytes(data_ptr, size);
}

FontInterface *FontFactory::create_from_bytes(const std::uint8_t *data_ptr, std::size_t size) {
  ApicHeader header;
  // A font needs its separator row.
  if (!header.read(data_ptr, size) || header._height < 1 || header._width < 1) {
    return nullptr;
  }
  const Coord2D pic_size(header._width, header._height);
  if (header._kind == ApicHeader::Kind_FONT && header._bits == 0) {
    return new UnicolorFont(pic_size, header._pixel_ptr);
  }
  if (header._kind == ApicHeader::Kind_ALPHA && header._bits == 8) {
    return new MulticolorFont(pic_size, header._pixel_ptr, header._palette_ptr, header._palette_count);
  }
  return nullptr;
}

void OutlineRect::draw(RenderingBufferInterface &buf, const Rect &rect) const {
  const int bw = buf.get_size()._x;
  const int bh = buf.get_size()._y;
  std::uint8_t *base_ptr = buf.get_data_ptr();
  auto put = [&](long long x, long long y) { std::memcpy(base_ptr + (y * bw + x) * 4, &_color, 4); };
  const long long col_first = std::max(0, std::min(rect._left, bw));
  const long long col_last = std::max(0LL, std::min(static_cast<long long>(rect._right) - 1, static_cast<long long>(bw) - 1));
  const long long row_first = std::max(0, std::min(rect._up, bh));
  const long long row_last = std::max(0LL, std::min(static_cast<long long>(rect._down) - 1, static_cast<long long>(bh) - 1));
  for (const long long y : {static_cast<long long>(rect._up), static_cast<long long>(rect._down) - 1}) {
    if (y >= 0 && y < bh) {
      for (long long x = col_first; x <= col_last && x < bw; ++x) {
        put(x, y);
      }
    }
  }
  for (const long long x : {static_cast<long long>(rect._left), static_cast<long long>(rect._right) - 1}) {
    if (x >= 0 && x < bw) {
      for (long long y = row_first; y <= row_last && y < bh; ++y) {
        put(x, y);
      }
    }
  }
}

} // namespace sperl
