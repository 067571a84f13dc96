#include "kiv/lurn/SmevPluginSetInfoFactory.h"

namespace kiv::lurn {

SmevPluginSetInfoFactory::SmevPluginSetInfoFactory() { _mod_date.set(1970, 0, 0, 0, 0, 0.0); }

void SmevPluginSetInfoFactory::clear() {
  _factory_info.clear();
  _dir_path.clear();
  _plug_map.clear();
}

void SmevPluginSetInfoFactory::set_data(const Blob &info, const kiv::util::Date &date, const std::string &dir_path) {
  _factory_info = info;
  _mod_date = date;
  _dir_path = dir_path;
}

} // namespace kiv::lurn
