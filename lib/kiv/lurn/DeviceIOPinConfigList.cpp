#include "kiv/lurn/DeviceIOPinConfigList.h"

#include "kiv/odbg/Log.h"

#include <stdexcept>

namespace kiv::lurn {

int DeviceIOPinConfigList::find_index_for_id(std::int32_t id, bool report_flag) const {
  const int nbr = get_nbr_devices();
  for (int index = 0; index < nbr; ++index) {
    if (_dev_list[static_cast<std::size_t>(index)].get_id() == id) {
      return index;
    }
  }
  if (report_flag) {
    KIV_LOG_ERR("find_index_for_id(): Id %1% not found.", static_cast<long>(id));
  }
  return -1;
}

void DeviceIOPinConfigList::add_device(const DeviceIOPinConfig &dev) {
  remove_device_by_id(dev.get_id());
  _dev_list.push_back(dev);
}

void DeviceIOPinConfigList::remove_device_by_id(std::int32_t id) {
  const int index = find_index_for_id(id, false);
  if (index >= 0) {
    _dev_list.erase(_dev_list.begin() + index);
  }
}

const DeviceIOPinConfig &DeviceIOPinConfigList::use_device_by_id(std::int32_t id) const {
  const int index = find_index_for_id(id, true);
  // Callers ask only for listed plug-ins; never index with -1.
  if (index < 0) {
    throw std::out_of_range("kiv::lurn::DeviceIOPinConfigList::use_device_by_id(): unknown identifier");
  }
  return _dev_list[static_cast<std::size_t>(index)];
}

DeviceIOPinConfig &DeviceIOPinConfigList::use_device_by_id(std::int32_t id) {
  return const_cast<DeviceIOPinConfig &>(static_cast<const DeviceIOPinConfigList &>(*this).use_device_by_id(id));
}

} // namespace kiv::lurn
