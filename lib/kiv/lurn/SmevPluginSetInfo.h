#pragma once

#include "kiv/lurn/SmevPluginSetInfoFactory.h"
#include "kiv/util/Date.h"

#include <map>
#include <string>

namespace kiv::lurn {

// Everything known about the installed plug-ins: one entry per scanned
// library (keyed by its UTF-8 path) and the date of every scanned folder.
// A plain value.
class SmevPluginSetInfo {
public:
  using FactMap = std::map<std::string, SmevPluginSetInfoFactory>;
  using DirMap = std::map<std::string, kiv::util::Date>;

  virtual ~SmevPluginSetInfo() = default;

  // True when every factory is valid (also for none).
  bool is_valid() const;
  void clear();

  const FactMap &use_fact_map() const { return _fact_map; }
  FactMap &use_fact_map() { return _fact_map; }
  const DirMap &use_dir_map() const { return _dir_map; }
  DirMap &use_dir_map() { return _dir_map; }

private:
  FactMap _fact_map;
  DirMap _dir_map;
};

} // namespace kiv::lurn
