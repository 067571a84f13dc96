#pragma once

#include "kiv/util/Date.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kiv::lurn {

// What the scan of one plug-in library found: the factory's description, the
// folder the library was listed under, one description per plug-in (keyed by
// its unique identifier) and the library's modification date at scan time.
// A plain value.
class SmevPluginSetInfoFactory {
public:
  using Blob = std::vector<std::uint8_t>;
  using PlugMap = std::map<std::string, Blob>;

  // Dated 1 January 1970, midnight: older than any real library.
  SmevPluginSetInfoFactory();
  SmevPluginSetInfoFactory(const SmevPluginSetInfoFactory &other) = default;
  SmevPluginSetInfoFactory &operator=(const SmevPluginSetInfoFactory &other) = default;
  virtual ~SmevPluginSetInfoFactory() = default;

  bool is_valid() const { return !_factory_info.empty(); }
  // Keeps the date.
  void clear();
  void set_data(const Blob &info, const kiv::util::Date &date, const std::string &dir_path);

  const Blob &use_info() const { return _factory_info; }
  Blob &use_info() { return _factory_info; }
  const kiv::util::Date &use_date() const { return _mod_date; }
  kiv::util::Date &use_date() { return _mod_date; }
  const std::string &use_dir_path() const { return _dir_path; }
  std::string &use_dir_path() { return _dir_path; }
  const PlugMap &use_plug_map() const { return _plug_map; }
  PlugMap &use_plug_map() { return _plug_map; }

private:
  Blob _factory_info;
  std::string _dir_path;
  PlugMap _plug_map;
  kiv::util::Date _mod_date;
};

} // namespace kiv::lurn
