#include "kiv/fesk/DeviceSideAttributes.h"

namespace kiv::fesk {

void DeviceSideAttributes::set_data(int dev_index, int nbr_chn) {
  _dev_index = dev_index;
  _nbr_chn = nbr_chn;
}

} // namespace kiv::fesk
