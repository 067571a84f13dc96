#include "kiv/tessor/model/BounceInfo.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

namespace kiv::tessor::model {

namespace {

// Runs the reads in order until one fails and keeps its code: the fields
// after it keep their values.
class Reads {
public:
  explicit Reads(kiv::util::BinaryStreamInput &stream) : _stream(stream) {}

  template <class T> Reads &operator()(T &value) {
    if (_ret == 0) {
      _ret = _stream.read(value);
    }
    return *this;
  }
  template <class E> Reads &byte(E &value) {
    if (_ret == 0) {
      _ret = _stream.read_ubyte(value);
    }
    return *this;
  }
  int result() const { return _ret; }

private:
  kiv::util::BinaryStreamInput &_stream;
  int _ret = 0;
};

} // namespace

void BounceInfo::Item::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_plugin_ref);
  stream.write(_pin_nbr);
  stream.write(static_cast<std::uint8_t>(_format));
  stream.write(static_cast<std::uint8_t>(_conv));
  stream.write(_ogg_encoding_vbr);
  stream.write(_mp3_bit_rate);
  stream.write(_dst_path);
  stream.write(_cb_rack_ref);
  stream.write(_reimport_flag);
  stream.write(_push_mix_down_flag);
  stream.write(_server_url);
  stream.write(_auth_token);
  stream.write(_session_id);
  stream.write(_soundcloud_push_mix_down_flag);
  stream.write(_soundcloud_access_token);
  stream.write(_soundcloud_song_title);
  stream.write(_soundcloud_private_flag);
}

int BounceInfo::Item::read_checked(kiv::util::BinaryStreamInput &stream) {
  Reads reads(stream);
  reads(_plugin_ref)(_pin_nbr).byte(_format).byte(_conv);
  reads(_ogg_encoding_vbr)(_mp3_bit_rate)(_dst_path)(_cb_rack_ref)(_reimport_flag)(_push_mix_down_flag);
  reads(_server_url)(_auth_token)(_session_id)(_soundcloud_push_mix_down_flag)(_soundcloud_access_token);
  reads(_soundcloud_song_title)(_soundcloud_private_flag);
  return reads.result();
}

int BounceInfo::Item::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(read_checked(stream));
  return 0;
}

void BounceInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_sample_freq);
  stream.write(_start_ts);
  stream.write(_end_ts);
  stream.write(static_cast<std::uint32_t>(_item_list.size()));
  for (const Item &item : _item_list) {
    item.write(stream);
  }
}

int BounceInfo::read_checked(kiv::util::BinaryStreamInput &stream) {
  Reads reads(stream);
  reads(_sample_freq)(_start_ts)(_end_ts);
  std::uint32_t count = 0;
  reads(count);
  if (reads.result() != 0) {
    return reads.result();
  }
  // Items are made one at a time: a lying count costs only failed reads.
  for (std::uint32_t i = 0; i < count; ++i) {
    Item item;
    if (const int ret = item.read_checked(stream); ret != 0) {
      return ret;
    }
    _item_list.push_back(std::move(item));
  }
  return 0;
}

int BounceInfo::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(read_checked(stream));
  return 0;
}

void BounceDoneInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_err);
  stream.write(_soundcloud_song_id);
}

int BounceDoneInfo::read_checked(kiv::util::BinaryStreamInput &stream) {
  Reads reads(stream);
  reads(_err)(_soundcloud_song_id);
  return reads.result();
}

int BounceDoneInfo::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(read_checked(stream));
  return 0;
}

} // namespace kiv::tessor::model
