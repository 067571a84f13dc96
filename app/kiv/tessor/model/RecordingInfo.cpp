#include "kiv/tessor/model/RecordingInfo.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/util/Err.h"

#include <algorithm>

namespace kiv::tessor::model {

namespace {

using kiv::util::BinaryStreamInput;

constexpr std::uint32_t NOTE_SIZE = 8 + 8 + 4 + 8;
constexpr std::uint32_t MIDI_EVENT_SIZE = 8 + 4;

// The bytes a curve record takes at the stream's position, or 0 when they
// are not all there. The curve's own reader takes what it can get; this
// tells a whole record from a cut one before it runs.
std::uint32_t curve_size(const BinaryStreamInput &stream) {
  BinaryStreamInput probe(stream.data(), stream.size());
  std::uint32_t text_size = 0;
  std::uint32_t count = 0;
  if (probe.read(text_size) != 0 || probe.size() < text_size || probe.advance(static_cast<std::int32_t>(text_size)) != 0 ||
      probe.size() < 1 + 8 || probe.advance(1 + 8) != 0 || probe.read(count) != 0 ||
      count > probe.size() / AutomationPoint::RawData::SIZE) {
    return 0;
  }
  return probe.tell() + count * AutomationPoint::RawData::SIZE;
}

template <class T, class Size> int read_list(BinaryStreamInput &stream, std::list<T> &list, Size size_of) {
  std::uint32_t count = 0;
  if (const int ret = stream.read(count); ret != 0) {
    return ret;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t size = size_of(stream);
    if (size == 0 || stream.size() < size) {
      return kiv::util::Err_EOS;
    }
    T element;
    element.read(stream);
    list.push_back(std::move(element));
  }
  return 0;
}

template <class T> void write_list(kiv::util::BinaryStreamOutputBase &stream, const std::list<T> &list) {
  stream.write(static_cast<std::uint32_t>(list.size()));
  for (const T &element : list) {
    element.write(stream);
  }
}

} // namespace

void RecordingInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_rec_position);
  stream.write(_position);
  stream.write(_duration);
  stream.write(_track_ref);
  stream.write(_plugin_ref);
  const kiv::sys::Guid::GuidArray &bytes = _sample_id.use_bytes();
  stream.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  stream.write(_sample_position);
  stream.write(_sample_duration);
  write_list(stream, _note_raw_data_list);
  write_list(stream, _curve_raw_data_list);
  write_list(stream, _midi_event_raw_data_list);
}

int RecordingInfo::read_checked(BinaryStreamInput &stream) {
  int ret = stream.read(_rec_position);
  ret = ret != 0 ? ret : stream.read(_position);
  ret = ret != 0 ? ret : stream.read(_duration);
  ret = ret != 0 ? ret : stream.read(_track_ref);
  ret = ret != 0 ? ret : stream.read(_plugin_ref);
  if (ret == 0) {
    kiv::sys::Guid::GuidArray bytes{};
    const std::uint8_t *ptr = nullptr;
    ret = stream.read(ptr, static_cast<std::uint32_t>(bytes.size()));
    if (ret == 0) {
      std::copy(ptr, ptr + bytes.size(), bytes.begin());
      _sample_id = kiv::sys::Guid(bytes);
    }
  }
  ret = ret != 0 ? ret : stream.read(_sample_position);
  ret = ret != 0 ? ret : stream.read(_sample_duration);
  ret = ret != 0 ? ret : read_list(stream, _note_raw_data_list, [](const BinaryStreamInput &) { return NOTE_SIZE; });
  ret = ret != 0 ? ret : read_list(stream, _curve_raw_data_list, curve_size);
  ret = ret != 0 ? ret
                 : read_list(stream, _midi_event_raw_data_list, [](const BinaryStreamInput &) { return MIDI_EVENT_SIZE; });
  return ret;
}

int RecordingInfo::read(BinaryStreamInput &stream) {
  static_cast<void>(read_checked(stream));
  return 0;
}

} // namespace kiv::tessor::model
