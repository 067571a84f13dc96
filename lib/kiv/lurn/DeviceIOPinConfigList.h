#pragma once

// The plug-ins of the processing structure, in node order: a plug-in's index
// here is its node index. A plain value the data core keeps double-buffered.

#include "kiv/lurn/DeviceIOPinConfig.h"

#include <cstdint>
#include <vector>

namespace kiv::lurn {

class DeviceIOPinConfigList {
public:
  // Linear search from the start; -1 when absent, logged when report_flag.
  int find_index_for_id(std::int32_t id, bool report_flag) const;
  // An entry with the same identifier goes; dev is appended.
  void add_device(const DeviceIOPinConfig &dev);
  // The others keep their order; an absent identifier changes nothing.
  void remove_device_by_id(std::int32_t id);
  // The identifier must be listed (an absent one is reported, then throws
  // std::out_of_range).
  const DeviceIOPinConfig &use_device_by_id(std::int32_t id) const;
  DeviceIOPinConfig &use_device_by_id(std::int32_t id);

  // index must lie in [0, get_nbr_devices()).
  const DeviceIOPinConfig &use_device(int index) const { return _dev_list[static_cast<std::size_t>(index)]; }
  DeviceIOPinConfig &use_device(int index) { return _dev_list[static_cast<std::size_t>(index)]; }
  int get_nbr_devices() const { return static_cast<int>(_dev_list.size()); }
  void clear() { _dev_list.clear(); }

private:
  std::vector<DeviceIOPinConfig> _dev_list;
};

} // namespace kiv::lurn
