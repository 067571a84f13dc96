#pragma once

#include "kiv/fesk/PinSetData.h"

namespace kiv::fesk {

// What the owner of the audio I/O core implements to receive the audio.
// No exception leaves these operations.
class CallbackInterface {
public:
  virtual ~CallbackInterface() = default;

  // Control thread, once per activation before the stream opens: fill both
  // pin sets (buffers of at least max_buf_size samples per channel) and set
  // max_buf_size (at least 1). 0 or an error code; Err_EXCEPTION when the
  // implementation throws.
  int setup_pins(PinSetData &in, PinSetData &out, long &max_buf_size, float sample_freq);
  // Stream thread, at the start of every device buffer: true when the pins or
  // mappings changed and the routing must be rebuilt. A throw answers false.
  bool setup_pins_rt();
  // Stream thread, once per block, between the input and the output copies.
  // A throw is swallowed.
  void process(long nbr_spl);

protected:
  virtual int do_setup_pins(PinSetData &in, PinSetData &out, long &max_buf_size, float sample_freq) = 0;
  virtual bool do_setup_pins_rt() = 0;
  virtual void do_process(long nbr_spl) = 0;
};

} // namespace kiv::fesk
