#pragma once

#include "basic/SharedPtr.h"
#include "sperl/FontInterface.h"
#include "sperl/PicDataInterface.h"
#include "sperl/Picture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nudd {

// One row of a plug-in's picture table: resource name and hot spot.
struct GraphRscMixinPicRef {
  const char *_name_0;
  std::int32_t _x;
  std::int32_t _y;
};

// The skin of a plug-in's editor: every picture and font it needs, loaded
// once from the library's "APIC" resources (names in any letter case) and
// kept by index. The name index is shared by every editor of the library.
// GUI thread only.
class GraphRscMixin {
public:
  virtual ~GraphRscMixin() = default;

  // 0, or -1 at the first row whose resource is missing or malformed
  // (later rows keep empty pictures).
  int graph_rsc_load_pic(const GraphRscMixinPicRef *table_ptr, int count);
  int graph_rsc_load_font(const char *const *name_arr, int count);

  // An index outside the loaded table gives an empty picture (logged).
  const sperl::Picture &get_pic(int index) const;
  // Throws std::out_of_range for an index outside the loaded fonts.
  const sperl::FontInterface &get_font(int index) const;
  // A name never loaded gives an empty picture (logged).
  const sperl::Picture &get_pic(const std::string &name) const;
  // -1 for a name no load entered.
  std::int32_t get_pic_index(const std::string &name) const;

private:
  std::vector<basic::SharedPtr<sperl::PicDataInterface>> _pic_data_arr;
  std::vector<sperl::Picture> _pic_arr;
  std::vector<basic::SharedPtr<const sperl::FontInterface>> _font_arr;

  static std::map<std::string, std::int32_t> _name_index;
};

} // namespace nudd
