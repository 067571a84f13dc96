#include "nudd/MciMidiIn.h"

#include "nudd/MidiReceiverInterface.h"

namespace nudd {

void MciMidiIn::midi_in_proc(std::uint32_t msg, std::uintptr_t param_1, std::uintptr_t param_2) {
  if (msg != MIM_DATA) {
    return;
  }
  const Event e{static_cast<std::int32_t>(param_1 & 0xFF), static_cast<std::int32_t>((param_1 >> 8) & 0xFF),
                static_cast<std::int32_t>((param_1 >> 16) & 0xFF), static_cast<std::int32_t>(param_2)};
  _ring.push(e);
}

void MciMidiIn::process_pre() {
  reset_time_stamp(0);
  MidiReceiverInterface *client_ptr = use_midi_client();
  std::int32_t count = 0;
  // Messages pushed meanwhile are taken in this block or the next.
  while (const Event *e_ptr = _ring.use_data_block(count)) {
    if (count <= 0) {
      break;
    }
    const Event e = *e_ptr;
    _ring.discard(1);
    if (client_ptr != nullptr) {
      client_ptr->set_time_stamp(0);
    }
    process_midi_msg(e.status, e.data_1, e.data_2, 0.0);
  }
}

} // namespace nudd
