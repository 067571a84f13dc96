#pragma once

// The fonts built into the program: every data resource named "*.TTF" or
// "*.FONT" that FreeType opens, keyed by its PostScript name. Fonts are
// opened in place from the resource bytes; no system font is ever read.

#include "kiv/sys/ResourceLoader.h"
#include "kiv/util/SingletonBase.h"

#include <cstdint>
#include <map>
#include <string>

namespace kiv::zarn {

class FontResources : public kiv::util::SingletonBase<FontResources> {
public:
  // Where one font's bytes are.
  struct Result {
    bool _memory_flag = false;
    std::string _path;
    const std::uint8_t *_data_ptr = nullptr; // lives as long as the process
    std::uint32_t _data_size = 0;
  };

  using NameResultMap = std::map<std::string, Result>;

  ~FontResources() override = default;

  // The record stored under a PostScript name. "ArialUnicodeMS", the name
  // the views ask for, answers with the "DejaVuSans" record when no font of
  // its own name is built in. Throws std::out_of_range for a name no
  // resource holds; find() is the test.
  const Result &get(const std::string &name) const;
  // The record, or null when no resource holds that name.
  const Result *find(const std::string &name) const;

  const NameResultMap &get_name_result_map() const { return _name_result_map; }

private:
  friend class kiv::util::SingletonBase<FontResources>;
  // Walks the resources in name order on the calling thread's FreeType
  // library, which must be registered (FTLibrary).
  FontResources();

  // Examines one resource; always true, so the walk goes on.
  bool enum_resource_name(const kiv::sys::ResourceLoader::Entry &entry);

  NameResultMap _name_result_map;
};

} // namespace kiv::zarn
