#include "nudd_vst24/Vst2MidiOut.h"

#include "vst2/AudioEffectX.h"

namespace nudd {

int Vst2MidiOut::init() {
  for (auto &buf : _buf_arr) {
    buf.evt_arr.fill(VstMidiEvent{});
    buf.list.numEvents = 0;
    buf.list.reserved = 0;
  }
  _fill_index = 0;
  _sent_flag = false;
  Packet p{};
  while (pop(p)) {
  }
  return 0;
}

bool Vst2MidiOut::enqueue_event(int status, int data_1, int data_2, int data_3) {
  const Packet p{{static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data_1),
                  static_cast<std::uint8_t>(data_2), static_cast<std::uint8_t>(data_3)}};
  std::lock_guard<std::mutex> lock(_writer_mutex);
  return _queue.push(p);
}

void Vst2MidiOut::process_pre() {
  if (!_connected_flag) {
    return;
  }
  MidiOutBuffer &buf = _buf_arr[static_cast<std::size_t>(_fill_index)];
  Packet p{};
  while (buf.list.numEvents < CAPACITY && pop(p)) {
    VstMidiEvent &e = buf.evt_arr[static_cast<std::size_t>(buf.list.numEvents)];
    e = VstMidiEvent{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = 0;
    for (int i = 0; i < 4; ++i) {
      e.midiData[i] = static_cast<char>(p.data[i]);
    }
    buf.list.events[buf.list.numEvents] = reinterpret_cast<VstEvent *>(&e);
    ++buf.list.numEvents;
  }
  if (buf.list.numEvents > 0) {
    if (_plugin_ptr != nullptr) {
      _plugin_ptr->sendVstEventsToHost(reinterpret_cast<VstEvents *>(&buf.list));
    }
    swap_buffer();
  }
}

bool Vst2MidiOut::pop(Packet &p) {
  std::int32_t count = 0;
  const Packet *src_ptr = _queue.use_data_block(count);
  if (count <= 0 || src_ptr == nullptr) {
    return false;
  }
  p = *src_ptr;
  _queue.discard(1);
  return true;
}

void Vst2MidiOut::swap_buffer() {
  _fill_index = 1 - _fill_index;
  _buf_arr[static_cast<std::size_t>(_fill_index)].list.numEvents = 0;
  _sent_flag = true;
}

const VstEvents *Vst2MidiOut::get_events() const {
  if (!_sent_flag) {
    return nullptr;
  }
  return reinterpret_cast<const VstEvents *>(&_buf_arr[static_cast<std::size_t>(1 - _fill_index)].list);
}

void Vst2MidiOut::clear_events() { _buf_arr[static_cast<std::size_t>(_fill_index)].list.numEvents = 0; }

} // namespace nudd
