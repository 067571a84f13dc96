#include "nudd_vst24/Vst2MidiIn.h"

#include "nudd/MidiReceiverInterface.h"

#include "vst2/AEffect.h"

namespace nudd {

void Vst2MidiIn::process_midi_event(const VstMidiEvent &event) {
  if (MidiReceiverInterface *client_ptr = use_midi_client()) {
    client_ptr->set_time_stamp(event.deltaFrames);
  }
  const auto byte = [&event](int i) { return static_cast<int>(static_cast<unsigned char>(event.midiData[i])); };
  process_midi_msg(byte(0), byte(1), byte(2), static_cast<signed char>(event.detune) * 0.01);
}

} // namespace nudd
