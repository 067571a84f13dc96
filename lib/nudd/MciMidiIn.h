#pragma once

#include "basic/LockFreeRingFifo.h"
#include "nudd/MidiInCcMixin.h"

#include <cstdint>

namespace nudd {

// A system MIDI port as an input. The port's own thread only pushes raw
// messages into a bounded ring (the newest is dropped when it is full); the
// audio thread decodes them at the start of each block, all at sample 0.
// open and close are the port binding's.
class MciMidiIn : public MidiInCcMixin {
public:
  static constexpr std::uint32_t MIM_DATA = 963;

  struct Event {
    std::int32_t status;
    std::int32_t data_1;
    std::int32_t data_2;
    std::int32_t time;
  };

  MciMidiIn(int dev_index, long ring_slots) : _dev_index(dev_index), _ring(ring_slots) {}

  int get_dev_index() const { return _dev_index; }
  int connect() override { return open(); }
  int disconnect() override { return close(); }
  virtual int open() = 0;
  virtual int close() = 0;

  // Port thread: message MIM_DATA with the packed bytes in param_1.
  void midi_in_proc(std::uint32_t msg, std::uintptr_t param_1, std::uintptr_t param_2);
  basic::LockFreeRingFifo<Event> &use_event_fifo() { return _ring; }

  // Audio thread: decodes every queued message.
  void process_pre() override;
  void process_post() override {}

protected:
  void do_reset_time_stamp(std::int32_t /*time_stamp*/) override {}

private:
  int _dev_index;
  basic::LockFreeRingFifo<Event> _ring;
};

} // namespace nudd
