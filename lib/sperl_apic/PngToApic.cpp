#include "sperl_apic/PngToApic.h"

#include "sperl/ApicFormat.h"

#include <png.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace sperl {

namespace {

void put32(std::vector<std::uint8_t> &bytes, std::size_t pos, std::int32_t v) {
  for (int i = 0; i < 4; ++i) {
    bytes[pos + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  }
}

// Rows top to bottom in the given simplified-API format.
bool read_pixels(const std::uint8_t *png_ptr, std::size_t png_size, png_uint_32 format, std::vector<std::uint8_t> &pixels,
                 int &w, int &h, std::string &err_txt) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png_ptr, png_size) == 0) {
    err_txt = std::string("not a readable PNG (") + image.message + ")";
    return false;
  }
  if (image.width > static_cast<png_uint_32>(ApicHeader::MAX_SIDE) ||
      image.height > static_cast<png_uint_32>(ApicHeader::MAX_SIDE)) {
    png_image_free(&image);
    err_txt = "picture larger than 16384 pixels a side";
    return false;
  }
  image.format = format;
  pixels.assign(PNG_IMAGE_SIZE(image), 0);
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    err_txt = std::string("PNG decoding failed (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return true;
}

std::vector<std::uint8_t> make_header(int kind, int bits, int w, int h, int nbr_colours, std::size_t pixel_bytes) {
  const std::size_t palette_bytes = static_cast<std::size_t>(nbr_colours) * 4;
  std::vector<std::uint8_t> bytes(ApicHeader::HEADER_SIZE + palette_bytes + pixel_bytes, 0);
  put32(bytes, 0, -1);
  put32(bytes, 4, ApicHeader::HEADER_SIZE);
  put32(bytes, 8, kind);
  put32(bytes, 12, bits);
  put32(bytes, 16, w);
  put32(bytes, 20, h);
  put32(bytes, 24, nbr_colours);
  put32(bytes, 28, static_cast<std::int32_t>(ApicHeader::HEADER_SIZE + palette_bytes));
  put32(bytes, 32, ApicHeader::HEADER_SIZE);
  return bytes;
}

bool convert_palette(const std::vector<std::uint8_t> &rgba, int w, int h, bool alpha_flag,
                     std::vector<std::uint8_t> &apic, std::string &err_txt) {
  // Colours in order of first appearance, so the output is reproducible.
  std::map<std::uint32_t, int> index_of;
  std::vector<std::uint32_t> colours;
  const std::size_t nbr_pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::vector<std::uint8_t> indices(nbr_pixels);
  for (std::size_t i = 0; i < nbr_pixels; ++i) {
    const std::uint8_t *p = &rgba[i * 4];
    const std::uint32_t key = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    auto it = index_of.find(key);
    if (it == index_of.end()) {
      if (colours.size() == ApicHeader::MAX_PALETTE) {
        err_txt = "more than 256 colours";
        return false;
      }
      it = index_of.emplace(key, static_cast<int>(colours.size())).first;
      colours.push_back(key);
    }
    indices[i] = static_cast<std::uint8_t>(it->second);
  }
  const int pixel_size = alpha_flag ? 2 : 1;
  apic = make_header(alpha_flag ? ApicHeader::Kind_ALPHA : ApicHeader::Kind_OPAQUE, 8, w, h,
                     static_cast<int>(colours.size()), nbr_pixels * static_cast<std::size_t>(pixel_size));
  std::uint8_t *pal_ptr = apic.data() + ApicHeader::HEADER_SIZE;
  for (const std::uint32_t c : colours) {
    *pal_ptr++ = static_cast<std::uint8_t>(c);
    *pal_ptr++ = static_cast<std::uint8_t>(c >> 8);
    *pal_ptr++ = static_cast<std::uint8_t>(c >> 16);
    *pal_ptr++ = 255;
  }
  std::uint8_t *pix_ptr = pal_ptr;
  for (std::size_t i = 0; i < nbr_pixels; ++i) {
    *pix_ptr++ = indices[i];
    if (alpha_flag) {
      *pix_ptr++ = rgba[i * 4 + 3];
    }
  }
  return true;
}

void convert_rgb(const std::vector<std::uint8_t> &rgba, int w, int h, bool alpha_flag,
                 std::vector<std::uint8_t> &apic) {
  const std::size_t nbr_pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  apic = make_header(alpha_flag ? ApicHeader::Kind_ALPHA : ApicHeader::Kind_OPAQUE, 24, w, h, 0, nbr_pixels * 4);
  std::uint8_t *pix_ptr = apic.data() + ApicHeader::HEADER_SIZE;
  for (std::size_t i = 0; i < nbr_pixels; ++i) {
    const std::uint8_t *p = &rgba[i * 4];
    *pix_ptr++ = p[2];
    *pix_ptr++ = p[1];
    *pix_ptr++ = p[0];
    *pix_ptr++ = alpha_flag ? p[3] : 255;
  }
}

} // namespace

bool PngToApic::parse_mode(const std::string &txt, Mode &mode) {
  static const std::array<std::pair<const char *, Mode>, 5> NAMES{{{"palette", Mode_PALETTE},
                                                                   {"palette_alpha", Mode_PALETTE_ALPHA},
                                                                   {"rgb", Mode_RGB},
                                                                   {"rgb_alpha", Mode_RGB_ALPHA},
                                                                   {"font", Mode_FONT}}};
  for (const auto &[name_0, m] : NAMES) {
    if (txt == name_0) {
      mode = m;
      return true;
    }
  }
  return false;
}

bool PngToApic::convert(const std::string &path, Mode mode, std::vector<std::uint8_t> &apic,
                        std::string &err_txt) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    err_txt = "cannot open " + path;
    return false;
  }
  const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!convert(png.data(), png.size(), mode, apic, err_txt)) {
    err_txt = path + ": " + err_txt;
    return false;
  }
  return true;
}

bool PngToApic::convert(const std::uint8_t *png_ptr, std::size_t png_size, Mode mode,
                        std::vector<std::uint8_t> &apic, std::string &err_txt) {
  apic.clear();
  if (png_ptr == nullptr || png_size == 0) {
    err_txt = "empty PNG";
    return false;
  }
  std::vector<std::uint8_t> pixels;
  int w = 0;
  int h = 0;
  if (mode == Mode_FONT) {
    if (!read_pixels(png_ptr, png_size, PNG_FORMAT_GRAY, pixels, w, h, err_txt)) {
      return false;
    }
    if (h < 2) {
      err_txt = "a font needs a glyph row and its separator row";
      return false;
    }
    const std::size_t nbr_pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    apic = make_header(ApicHeader::Kind_FONT, 0, w, h, 0, nbr_pixels);
    std::uint8_t *pix_ptr = apic.data() + ApicHeader::HEADER_SIZE;
    for (std::size_t i = 0; i < nbr_pixels; ++i) {
      pix_ptr[i] = static_cast<std::uint8_t>(255 - pixels[i]);
    }
    return true;
  }
  if (!read_pixels(png_ptr, png_size, PNG_FORMAT_RGBA, pixels, w, h, err_txt)) {
    return false;
  }
  switch (mode) {
  case Mode_PALETTE: return convert_palette(pixels, w, h, false, apic, err_txt);
  case Mode_PALETTE_ALPHA: return convert_palette(pixels, w, h, true, apic, err_txt);
  case Mode_RGB: convert_rgb(pixels, w, h, false, apic); return true;
  case Mode_RGB_ALPHA: convert_rgb(pixels, w, h, true, apic); return true;
  default: err_txt = "unknown mode"; return false;
  }
}

} // namespace sperl
