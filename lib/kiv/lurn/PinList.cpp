#include "kiv/lurn/PinList.h"

namespace kiv::lurn {

void PinList::set_nbr_pins(int nbr_pins) {
  const int old_nbr = get_nbr_pins();
  kiv::mem::DynArray<int, 1> tmp;
  tmp.copy_array(_nbr_chn_list.data(), old_nbr, nbr_pins);
  for (int pin = old_nbr; pin < nbr_pins; ++pin) {
    tmp[pin] = 1;
  }
  _nbr_chn_list.swap(tmp);
}

} // namespace kiv::lurn
