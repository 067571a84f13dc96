#pragma once

#include "kiv/dsp/PinDir.h"

namespace kiv::lurn {

// A static plan of the buffers of every pin channel of a node list.
class AudioBufferAllocInterface {
public:
  static constexpr int BUF_SILENCE = -1; // reads the silence buffer
  static constexpr int BUF_TRASH = -2;   // writes to the trash buffer

  static bool is_buffer_normal(int buf) { return buf >= 0; }
  static bool is_buffer_valid(int buf) { return buf >= 0 || buf == BUF_SILENCE || buf == BUF_TRASH; }

  virtual ~AudioBufferAllocInterface() = default;

  void run() { do_run(); }
  int get_buf_for_chn(int node, kiv::dsp::PinDir dir, int pin, int chn) const {
    return do_get_buf_for_chn(node, dir, pin, chn);
  }
  // Distinct buffer numbers the plan uses.
  int get_nbr_buf() const { return do_get_nbr_buf(); }

protected:
  virtual void do_run() = 0;
  virtual int do_get_buf_for_chn(int node, kiv::dsp::PinDir dir, int pin, int chn) const = 0;
  virtual int do_get_nbr_buf() const = 0;
};

} // namespace kiv::lurn
