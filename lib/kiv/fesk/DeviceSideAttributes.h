#pragma once

namespace kiv::fesk {

// One direction of the device attributes: which device of the selected
// engine's list for that direction, and how many channels to open on it.
class DeviceSideAttributes {
public:
  static constexpr int DEVICE_INVALID = -1;       // never set
  static constexpr int DEVICE_NOT_SELECTED = -893; // this side is not used

  DeviceSideAttributes() = default;
  DeviceSideAttributes(const DeviceSideAttributes &other) = default;
  DeviceSideAttributes &operator=(const DeviceSideAttributes &other) = default;
  virtual ~DeviceSideAttributes() = default;

  void set_data(int dev_index, int nbr_chn);
  int get_dev_index() const { return _dev_index; }
  int get_nbr_chn() const { return _nbr_chn; }

private:
  // Any negative index leaves the side out of the stream.
  int _dev_index = DEVICE_INVALID;
  int _nbr_chn = 0;
};

} // namespace kiv::fesk
