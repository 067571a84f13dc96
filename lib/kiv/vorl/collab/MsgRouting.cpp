#include "kiv/vorl/collab/MsgRouting.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

namespace kiv::vorl {

void MsgRouting::write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(static_cast<std::uint8_t>(_self_slot_flag ? 1 : 0));
  out.write(static_cast<std::uint8_t>(_other_slots_flag ? 1 : 0));
  out.write(static_cast<std::uint8_t>(_network_flag ? 1 : 0));
}

int MsgRouting::read(kiv::util::BinaryStreamInput &in) {
  bool *const flag_ptr_arr[] = {&_self_slot_flag, &_other_slots_flag, &_network_flag};
  for (bool *flag_ptr : flag_ptr_arr) {
    std::uint8_t val = 0;
    if (in.read(val) != 0) {
      val = 0;
    }
    *flag_ptr = (val != 0);
  }
  return 0;
}

} // namespace kiv::vorl
