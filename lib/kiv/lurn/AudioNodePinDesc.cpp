#include "kiv/lurn/AudioNodePinDesc.h"

#include <algorithm>

namespace kiv::lurn {

void AudioNodePinDesc::set_nbr_refs(int nbr_refs) {
  _pin_ref_list.resize(static_cast<std::size_t>(std::max(nbr_refs, 0)));
}

int AudioNodePinDesc::find_ref(int node, int pin) const {
  const int nbr_refs = get_nbr_refs();
  for (int index = 0; index < nbr_refs; ++index) {
    const AudioNodePinRef &ref = _pin_ref_list[index];
    if (ref.get_node() == node && ref.get_pin() == pin) {
      return index;
    }
  }
  return -1;
}

bool AudioNodePinDesc::is_valid() const {
  return _nbr_chn > 0 && std::all_of(_pin_ref_list.begin(), _pin_ref_list.end(),
                                     [](const AudioNodePinRef &ref) { return ref.is_valid(); });
}

} // namespace kiv::lurn
