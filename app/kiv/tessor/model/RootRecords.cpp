#include "kiv/tessor/model/RootRecords.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/util/Err.h"

#include <type_traits>

namespace kiv::tessor::model {

namespace {

using kiv::util::BinaryStreamInput;
using kiv::util::BinaryStreamOutputBase;

void write_text(BinaryStreamOutputBase &out, const std::string &text) { out.write(text); }

// The count of a sequence whose elements take at least min_size bytes each;
// a count the bytes left cannot hold is refused before anything is made.
int read_count(BinaryStreamInput &in, std::uint32_t &count, std::uint32_t min_size) {
  if (const int rc = in.read(count); rc != 0) {
    return rc;
  }
  if (min_size > 0 && count > in.size() / min_size) {
    return kiv::util::Err_EOS;
  }
  return 0;
}

// Elements are made one at a time, so a lying count costs only failed reads.
template <class T> int read_list(BinaryStreamInput &in, std::list<T> &list) {
  std::uint32_t count = 0;
  if (const int rc = in.read(count); rc != 0) {
    return rc;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    T element;
    if (const int rc = in.read(element); rc != 0) {
      return rc;
    }
    list.push_back(std::move(element));
  }
  return 0;
}

template <class T> void write_list(BinaryStreamOutputBase &out, const std::list<T> &list) {
  out.write(static_cast<std::uint32_t>(list.size()));
  for (const T &element : list) {
    if constexpr (std::is_same_v<T, std::string>) {
      write_text(out, element);
    } else {
      element.write(out);
    }
  }
}

} // namespace

// ParamDetails --------------------------------------------------------------------

void ParamDetails::write(BinaryStreamOutputBase &out) const {
  out.write(static_cast<std::uint8_t>(_plugin_scope));
  out.write(_index);
  out.write(_val);
  write_text(out, _display);
  write_text(out, _unit);
  write_text(out, _name);
}

int ParamDetails::read(BinaryStreamInput &in) {
  std::uint8_t scope = 0;
  in.read(scope);
  _plugin_scope = static_cast<PluginScope>(scope);
  in.read(_index);
  in.read(_val);
  in.read(_display);
  in.read(_unit);
  in.read(_name);
  return 0;
}

void PluginParamDetails::write(BinaryStreamOutputBase &out) const {
  out.write(_ref);
  write_list(out, _param_details_list);
}

int PluginParamDetails::read(BinaryStreamInput &in) {
  in.read(_ref);
  read_list(in, _param_details_list);
  return 0;
}

namespace root {

void SnapshotData::write(BinaryStreamOutputBase &out) const {
  write_text(out, _timestamp);
  write_text(out, _username);
  write_text(out, _description);
  out.write(static_cast<std::uint32_t>(_preview.size()));
  if (!_preview.empty()) {
    out.write(_preview.data(), static_cast<std::uint32_t>(_preview.size()));
  }
}

int SnapshotData::read(BinaryStreamInput &in) {
  in.read(_timestamp);
  in.read(_username);
  in.read(_description);
  _preview.clear();
  std::uint32_t size = 0;
  if (const int rc = read_count(in, size, 1); rc != 0) {
    return rc;
  }
  const std::uint8_t *bytes = nullptr;
  if (const int rc = in.read(bytes, size); rc != 0) {
    return rc;
  }
  _preview.assign(bytes, bytes + size);
  return 0;
}

void SnapshotDataList::write(BinaryStreamOutputBase &out) const {
  write_text(out, _timestamp);
  write_list(out, _list);
}

int SnapshotDataList::read(BinaryStreamInput &in) {
  in.read(_timestamp);
  return read_list(in, _list);
}

void SignData::write(BinaryStreamOutputBase &out) const {
  write_text(out, _key);
  write_text(out, _url);
  write_list(out, _header_list);
}

int SignData::read(BinaryStreamInput &in) {
  in.read(_key);
  in.read(_url);
  return read_list(in, _header_list);
}

bool SigMeterKey::operator<(const SigMeterKey &other) const {
  if (_type != other._type) {
    return _type < other._type;
  }
  if (_ref != other._ref) {
    return _ref < other._ref;
  }
  return _pin_nbr < other._pin_nbr;
}

void SigMeterKey::write(BinaryStreamOutputBase &out) const {
  out.write(static_cast<std::uint8_t>(_type));
  out.write(_ref);
  out.write(_pin_nbr);
}

int SigMeterKey::read(BinaryStreamInput &in) {
  std::uint8_t type = 0;
  in.read(type);
  _type = static_cast<Type>(type);
  in.read(_ref);
  return in.read(_pin_nbr);
}

void SigMeterVal::write(BinaryStreamOutputBase &out) const {
  out.write(static_cast<std::uint32_t>(_max_val_arr.size()));
  for (const float value : _max_val_arr) {
    out.write(value);
  }
}

int SigMeterVal::read(BinaryStreamInput &in) {
  std::uint32_t count = 0;
  if (const int rc = read_count(in, count, 4); rc != 0) {
    return rc;
  }
  const std::size_t first = _max_val_arr.size();
  _max_val_arr.resize(first + count, 0.0f);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (const int rc = in.read(_max_val_arr[first + i]); rc != 0) {
      return rc;
    }
  }
  return 0;
}

void MidiEvent::write(BinaryStreamOutputBase &out) const {
  out.write(_data, 4);
  out.write(_dev_index);
}

int MidiEvent::read(BinaryStreamInput &in) {
  const std::uint8_t *bytes = nullptr;
  if (in.read(bytes, 4) == 0) {
    for (int i = 0; i < 4; ++i) {
      _data[i] = bytes[i];
    }
  }
  in.read(_dev_index);
  return 0;
}

void AudioEngineRTInfo::write(BinaryStreamOutputBase &out) const {
  out.write(_playhead_pos);
  out.write(_playhead_jump_flag);
  out.write(static_cast<std::uint32_t>(_sig_meter_map.size()));
  for (const auto &[key, value] : _sig_meter_map) {
    key.write(out);
    value.write(out);
  }
  out.write(static_cast<std::uint32_t>(_midi_event_map.size()));
  for (const auto &[ref, event] : _midi_event_map) {
    out.write(ref);
    event.write(out);
  }
  write_list(out, _plugin_param_details_list);
}

int AudioEngineRTInfo::read(BinaryStreamInput &in) {
  in.read(_playhead_pos);
  in.read(_playhead_jump_flag);
  std::uint32_t count = 0;
  // A meter entry takes at least 17 bytes, a MIDI entry 16.
  if (read_count(in, count, 17) == 0) {
    for (std::uint32_t i = 0; i < count; ++i) {
      SigMeterKey key{};
      SigMeterVal value;
      if (key.read(in) != 0 || value.read(in) != 0) {
        break;
      }
      // Keys arrive in ascending order: the end is the usual place.
      _sig_meter_map.emplace_hint(_sig_meter_map.end(), key, std::move(value));
    }
  }
  if (read_count(in, count, 16) == 0) {
    for (std::uint32_t i = 0; i < count; ++i) {
      std::int64_t ref = 0;
      MidiEvent event;
      if (in.read(ref) != 0) {
        break;
      }
      event.read(in);
      _midi_event_map.emplace_hint(_midi_event_map.end(), ref, event);
    }
  }
  return read_list(in, _plugin_param_details_list);
}

} // namespace root

} // namespace kiv::tessor::model
