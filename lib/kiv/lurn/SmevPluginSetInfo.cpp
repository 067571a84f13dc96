#include "kiv/lurn/SmevPluginSetInfo.h"

namespace kiv::lurn {

bool SmevPluginSetInfo::is_valid() const {
  for (const auto &[path, fact] : _fact_map) {
    if (!fact.is_valid()) {
      return false;
    }
  }
  return true;
}

void SmevPluginSetInfo::clear() {
  _fact_map.clear();
  _dir_map.clear();
}

} // namespace kiv::lurn
