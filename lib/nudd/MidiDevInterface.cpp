#include "nudd/MidiDevInterface.h"

#include "nudd/MidiMgr.h"

namespace nudd {

void MidiDevInterface::set_midi_mgr(MidiMgr &mgr) {
  _mgr_ptr = &mgr;
  _dsp_ptr = mgr.use_dsp();
  _client_ptr = mgr.use_midi_client();
}

} // namespace nudd
