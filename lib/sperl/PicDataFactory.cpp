#include "sperl/PicDataFactory.h"

#include "sperl/ApicFormat.h"
#include "sperl/PicData.h"
#include "sys_win32/fnc.h"

namespace sperl {

PicDataFactory &PicDataFactory::get_instance() {
  static PicDataFactory instance;
  return instance;
}

PicDataInterface *PicDataFactory::create(const char *name_0) {
  std::size_t size = 0;
  const std::uint8_t *data_ptr = sys::get_resource("APIC", name_0, &size);
  return create_from_bytes(data_ptr, size);
}

PicDataInterface *PicDataFactory::create_from_bytes(const std::uint8_t *data_ptr, std::size_t size) {
  ApicHeader header;
  if (!header.read(data_ptr, size)) {
    return nullptr;
  }
  const Coord2D pic_size(header._width, header._height);
  if (header._kind == ApicHeader::Kind_OPAQUE) {
    if (header._bits == 24) {
      return new PicData24(pic_size, header._pixel_ptr, nullptr, 0);
    }
    return new PicData8(pic_size, header._pixel_ptr, header._palette_ptr, header._palette_count);
  }
  if (header._kind == ApicHeader::Kind_ALPHA) {
    if (header._bits == 24) {
      return new AlphaPicData24(pic_size, header._pixel_ptr, nullptr, 0);
    }
    return new AlphaPicData8(pic_size, header._pixel_ptr, header._palette_ptr, header._palette_count);
  }
  return nullptr;
}

} // namespace sperl
