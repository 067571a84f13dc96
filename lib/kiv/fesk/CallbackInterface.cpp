#include "kiv/fesk/CallbackInterface.h"

#include "kiv/fesk/Err.h"
#include "kiv/odbg/Log.h"

namespace kiv::fesk {

using kiv::odbg::Debugger;

int CallbackInterface::setup_pins(PinSetData &in, PinSetData &out, long &max_buf_size, float sample_freq) {
  max_buf_size = 0;
  try {
    return do_setup_pins(in, out, max_buf_size, sample_freq);
  } catch (...) {
    KIV_LOG_CACHE(Debugger::Level_ERROR, "setup_pins (): Exception.");
    return Err_EXCEPTION;
  }
}

bool CallbackInterface::setup_pins_rt() {
  try {
    return do_setup_pins_rt();
  } catch (...) {
    KIV_LOG_CACHE(Debugger::Level_ERROR, "setup_pins_rt (): Exception.");
    return false;
  }
}

void CallbackInterface::process(long nbr_spl) {
  try {
    do_process(nbr_spl);
  } catch (...) {
    // The block keeps whatever the pin buffers hold; the stream runs on.
  }
}

} // namespace kiv::fesk
