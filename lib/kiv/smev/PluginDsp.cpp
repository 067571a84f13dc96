#include "kiv/smev/PluginDsp.h"

namespace kiv::smev {

bool PluginDsp::EventList::check_events() const {
  if (evt_ptr_arr == nullptr) {
    return nbr_evt == 0;
  }
  for (int i = 0; i < nbr_evt; ++i) {
    if (evt_ptr_arr[i] == nullptr) {
      return false;
    }
  }
  return true;
}

} // namespace kiv::smev
