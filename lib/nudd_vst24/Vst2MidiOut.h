#pragma once

#include "basic/LockFreeRingFifo.h"
#include "nudd/MidiOut4BPacketMixin.h"
#include "vst2/AEffect.h"

#include <array>
#include <mutex>

class AudioEffectX;

namespace nudd {

// MIDI out to the host. Packets made during a block reach the host at the
// start of the next one, all at delta frame 0; at most CAPACITY per block.
// Any thread may enqueue (parameter echoes come from the host's and the
// editor's threads): packets wait in a bounded queue that the audio thread
// empties in process_pre, so no sender touches the buffers the host reads.
class Vst2MidiOut : public MidiOut4BPacketMixin {
public:
  static constexpr int CAPACITY = 1024;

  // The plug-in whose host gets the events.
  void set_plugin(AudioEffectX *plugin_ptr) { _plugin_ptr = plugin_ptr; }

  int init() override;
  int connect() override {
    _connected_flag = true;
    return 0;
  }
  int disconnect() override {
    _connected_flag = false;
    return 0;
  }
  bool is_connected() const { return _connected_flag; }
  // Audio thread, start of each block: sends what was queued since.
  void process_pre() override;
  void process_post() override {}
  bool enqueue_event(int status, int data_1, int data_2, int data_3) override;
  // The list last handed to the host (valid until the block after next).
  const VstEvents *get_events() const;
  void clear_events();

protected:
  void do_set_time_stamp(std::int32_t /*time_stamp*/) override {}

private:
  struct Packet {
    std::uint8_t data[4];
  };
  struct EventList {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent *events[CAPACITY];
  };
  struct MidiOutBuffer {
    std::array<VstMidiEvent, CAPACITY> evt_arr{};
    EventList list{};
  };

  void swap_buffer();
  bool pop(Packet &p);

  AudioEffectX *_plugin_ptr = nullptr;
  std::array<MidiOutBuffer, 2> _buf_arr{};
  int _fill_index = 0;
  bool _connected_flag = false;
  bool _sent_flag = false;
  std::mutex _writer_mutex; // senders only, never the audio thread
  basic::LockFreeRingFifo<Packet> _queue{CAPACITY + 1};
};

} // namespace nudd
