#include "kiv/tessor/model/HexText.h"

#include "kiv/txt/out/Print.h"

namespace kiv::tessor::model {

std::string to_hex_text(const std::uint8_t *data_ptr, int len) {
  std::string text;
  text.reserve(static_cast<std::size_t>(len) * 2);
  kiv::txt::out::Print p;
  for (int i = 0; i < len; ++i) {
    p.print("%1m2rw0x%").arg(static_cast<unsigned>(data_ptr[i]));
    text += static_cast<const std::string &>(p);
  }
  return text;
}

} // namespace kiv::tessor::model
