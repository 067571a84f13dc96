#include "kiv/zarn/FontResources.h"

#include "kiv/zarn/FTLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <limits>
#include <stdexcept>

namespace kiv::zarn {

namespace {

// The interface font cannot be shipped; its stand-in answers its name.
constexpr const char *ALIAS_NAME = "ArialUnicodeMS";
constexpr const char *ALIAS_TARGET = "DejaVuSans";

bool ends_with(const std::string &str, const char *suffix_0) {
  const size_t len = std::strlen(suffix_0);
  return str.size() >= len && str.compare(str.size() - len, len, suffix_0) == 0;
}

} // namespace

FontResources::FontResources() {
  for (const auto *entry_ptr : kiv::sys::ResourceLoader::use_instance().get_all_entries()) {
    try {
      enum_resource_name(*entry_ptr);
    } catch (...) {
      // One bad resource ends only its own examination.
    }
  }
}

bool FontResources::enum_resource_name(const kiv::sys::ResourceLoader::Entry &entry) {
  if (entry._name_0 == nullptr) {
    return true;
  }
  const std::string name(entry._name_0);
  if (name.size() <= 5) {
    return true;
  }
  if (!ends_with(name, ".FONT") && !ends_with(name, ".TTF")) {
    return true;
  }
  if (entry._data_ptr == nullptr || entry._size == 0 || entry._size > std::numeric_limits<FT_Long>::max() ||
      entry._size > std::numeric_limits<std::uint32_t>::max()) {
    return true;
  }
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(FTLibrary::use_instance().get(), entry._data_ptr, static_cast<FT_Long>(entry._size), 0,
                         &face) != 0) {
    return true;
  }
  const char *ps_name_0 = FT_Get_Postscript_Name(face);
  if (ps_name_0 != nullptr && ps_name_0[0] != '\0') {
    Result result;
    result._memory_flag = true;
    result._data_ptr = entry._data_ptr;
    result._data_size = static_cast<std::uint32_t>(entry._size);
    _name_result_map[ps_name_0] = result;
  }
  FT_Done_Face(face);
  return true;
}

const FontResources::Result *FontResources::find(const std::string &name) const {
  auto it = _name_result_map.find(name);
  if (it == _name_result_map.end() && name == ALIAS_NAME) {
    it = _name_result_map.find(ALIAS_TARGET);
  }
  return it == _name_result_map.end() ? nullptr : &it->second;
}

const FontResources::Result &FontResources::get(const std::string &name) const {
  const Result *result_ptr = find(name);
  if (result_ptr == nullptr) {
    throw std::out_of_range("FontResources::get(): No built-in font is called " + name + ".");
  }
  return *result_ptr;
}

} // namespace kiv::zarn
