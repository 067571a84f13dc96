#include "kiv/tessor/model/SampleInfo.h"

#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/FilesystemSpec.h"
#include "kiv/tessor/client/pace/file/SampleCachePaths.h"
#include "kiv/tessor/client/pace/file/SampleFileReader.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace kiv::tessor::model {

namespace {

kiv::mesk::SplFileBitFmt to_bit_fmt(std::int64_t format) {
  switch (format) {
  case Sample::Format_S16:
    return kiv::mesk::SplFileBitFmt_S16;
  case Sample::Format_S24:
    return kiv::mesk::SplFileBitFmt_S24;
  case Sample::Format_S32:
    return kiv::mesk::SplFileBitFmt_S32;
  case Sample::Format_F32:
    return kiv::mesk::SplFileBitFmt_F32;
  default:
    return kiv::mesk::SplFileBitFmt_INVALID;
  }
}

// The class's one tape note, or null.
const NoteTape *tape_note_of(const PatternInstanceTape &instance) {
  const auto *pattern_class = dynamic_cast<const PatternClassTape *>(
      static_cast<PatternClass *>(instance._class_ref));
  if (pattern_class == nullptr) {
    return nullptr;
  }
  const NoteTape *found = nullptr;
  for (const TemporalEventGroup &group : pattern_class->_temporal_event_group_coll) {
    if (dynamic_cast<const TemporalEventGroupTapeNote *>(&group) == nullptr) {
      continue;
    }
    for (const TemporalEvent &event : group._temporal_event_coll) {
      if (const auto *note = dynamic_cast<const NoteTape *>(&event)) {
        if (found != nullptr) {
          return nullptr;
        }
        found = note;
      }
    }
  }
  return found;
}

} // namespace

SampleInfo::SampleInfo() { _guid.generate(); }

SampleInfo::SampleInfo(const kiv::sys::Guid &guid) : _guid(guid) {
  _name = guid.to_string(false, false) + ".wav";
  const std::string path = kiv::tessor::client::pace::SampleCachePaths::use_instance().get_sample_wav_path(guid);
  if (path.empty() || !read_info(path)) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "SampleInfo read_info failed");
    throw std::runtime_error("SampleInfo read_info failed");
  }
}

bool SampleInfo::read_info(const std::string &path) {
  _file_path = path;
  const auto &spec = kiv::sys::FilesystemSpec::use_instance();
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (spec.is_dir_delimiter(static_cast<unsigned char>(path[i]))) {
      start = i + 1;
    }
  }
  _name = path.substr(start);
  int chn_cnt = 0;
  const bool ok_flag =
      kiv::tessor::client::pace::SampleFileReader::is_format_supported(path, _nbr_sample, _format, chn_cnt,
                                                                       _sample_rate, _tempo);
  _chn_cnt = chn_cnt;
  _duration = 0.0;
  _nbr_sample_orig = _nbr_sample;
  _bpf_time_s_arr.clear();
  _bpf_sval_arr.clear();
  return ok_flag;
}

void SampleInfo::read_info(const Sample &sample) {
  _name = sample._name.to_string();
  _nbr_sample = sample.get_nbr_sample();
  _nbr_sample_orig = _nbr_sample;
  _format = to_bit_fmt(sample._format);
  _sample_rate = sample.get_sample_freq();
  _chn_cnt = static_cast<std::int32_t>(sample.get_chn_cnt());
  _tempo = sample._tempo;
  _duration = 0.0;
  _guid = kiv::sys::Guid(sample.use_guid());
  _file_path = kiv::tessor::client::pace::SampleCachePaths::use_instance().get_sample_wav_path(_guid);
}

void SampleInfo::put(Root &root, double position) {
  _duration = 0.0;
  _bpf_time_s_arr.clear();
  _bpf_sval_arr.clear();
  if (_sample_rate > 0.0) {
    compute_duration(root, position);
  }
}

void SampleInfo::stretch(Root &root, double position) {
  if (_tempo <= 0.0) {
    put(root, position);
    return;
  }
  _duration = 0.0;
  _nbr_sample = 0;
  _bpf_time_s_arr.clear();
  _bpf_sval_arr.clear();
  if (_sample_rate > 0.0) {
    compute_bpf(root, position);
    compute_nbr_sample();
    compute_duration(root, position);
  }
}

void SampleInfo::compute_bpf(Root &root, double position) {
  _bpf_time_s_arr.clear();
  _bpf_sval_arr.clear();
  const double tempo = root.get_tempo_at_position(position);
  _bpf_time_s_arr.push_back(0.0);
  _bpf_sval_arr.push_back(_tempo / tempo);
  _tempo = tempo;
}

void SampleInfo::compute_nbr_sample() {
  const double end_s = static_cast<double>(_nbr_sample_orig) / _sample_rate;
  double sum = 0.0;
  for (std::size_t i = 0; i < _bpf_time_s_arr.size() && i < _bpf_sval_arr.size(); ++i) {
    const double next = i + 1 < _bpf_time_s_arr.size() ? _bpf_time_s_arr[i + 1] : end_s;
    sum += _bpf_sval_arr[i] * (next - _bpf_time_s_arr[i]);
  }
  _nbr_sample = static_cast<std::int64_t>(std::floor((sum + 0.01) * _sample_rate + 0.5));
}

void SampleInfo::compute_duration(Root &root, double position) {
  const kiv::lurn::SeqInfoLinearTime &silt = root.get_silt();
  const double p0 = silt.conv_beat_to_spl_f(position);
  const double rate = silt.get_sample_freq();
  _duration = silt.conv_spl_f_to_beat(p0 + rate * static_cast<double>(_nbr_sample) / _sample_rate) - position;
}

bool SampleInfo::is_valid() const {
  return _sample_rate > 0.0 && _nbr_sample > 0 && _nbr_sample_orig > 0 && _chn_cnt > 0;
}

bool SampleInfo::reset() {
  if (_file_path.empty() && _name.empty() && _nbr_sample == 0 && _format == kiv::mesk::SplFileBitFmt_INVALID &&
      _sample_rate == 0.0 && _chn_cnt == 0) {
    return false;
  }
  _file_path.clear();
  _name.clear();
  _nbr_sample = 0;
  _format = kiv::mesk::SplFileBitFmt_INVALID;
  _sample_rate = 0.0;
  _chn_cnt = 0;
  _tempo = 0.0;
  _duration = 0.0;
  _nbr_sample_orig = 0;
  _bpf_time_s_arr.clear();
  _bpf_sval_arr.clear();
  _guid.generate();
  return true;
}

void SampleInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  const kiv::sys::Guid::GuidArray &bytes = _guid.use_bytes();
  stream.write(static_cast<std::uint32_t>(bytes.size()));
  stream.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  stream.write(_file_path);
  stream.write(_name);
  stream.write(_nbr_sample);
  stream.write(static_cast<std::int32_t>(_format));
  stream.write(_sample_rate);
  stream.write(_chn_cnt);
  stream.write(_tempo);
  stream.write(_duration);
  for (const std::vector<double> *arr : {&_bpf_time_s_arr, &_bpf_sval_arr}) {
    stream.write(static_cast<std::uint32_t>(arr->size()));
    for (double value : *arr) {
      stream.write(value);
    }
  }
  stream.write(_nbr_sample_orig);
}

namespace {

int read_doubles(kiv::util::BinaryStreamInput &stream, std::vector<double> &arr) {
  std::uint32_t count = 0;
  int ret = stream.read(count);
  std::vector<double> values;
  for (std::uint32_t i = 0; i < count && ret == 0; ++i) {
    double value = 0.0;
    ret = stream.read(value);
    if (ret == 0) {
      values.push_back(value);
    }
  }
  if (ret == 0) {
    arr = std::move(values);
  }
  return ret;
}

} // namespace

int SampleInfo::read(kiv::util::BinaryStreamInput &stream) {
  std::uint32_t count = 0;
  int ret = stream.read(count);
  if (ret != 0) {
    return ret;
  }
  kiv::sys::Guid::GuidArray bytes{};
  if (count != bytes.size()) {
    return -1;
  }
  const std::uint8_t *ptr = nullptr;
  ret = stream.read(ptr, count);
  if (ret != 0) {
    return ret;
  }
  std::copy(ptr, ptr + count, bytes.begin());
  _guid = kiv::sys::Guid(bytes);
  std::int32_t format = 0;
  ret = ret != 0 ? ret : stream.read(_file_path);
  ret = ret != 0 ? ret : stream.read(_name);
  ret = ret != 0 ? ret : stream.read(_nbr_sample);
  ret = ret != 0 ? ret : stream.read(format);
  if (ret == 0) {
    _format = format >= kiv::mesk::SplFileBitFmt_I8 && format < kiv::mesk::SplFileBitFmt_NBR_ELT
                  ? static_cast<kiv::mesk::SplFileBitFmt>(format)
                  : kiv::mesk::SplFileBitFmt_INVALID;
  }
  ret = ret != 0 ? ret : stream.read(_sample_rate);
  ret = ret != 0 ? ret : stream.read(_chn_cnt);
  ret = ret != 0 ? ret : stream.read(_tempo);
  ret = ret != 0 ? ret : stream.read(_duration);
  ret = ret != 0 ? ret : read_doubles(stream, _bpf_time_s_arr);
  ret = ret != 0 ? ret : read_doubles(stream, _bpf_sval_arr);
  ret = ret != 0 ? ret : stream.read(_nbr_sample_orig);
  return ret;
}

SampleAddInfo::SampleAddInfo(const SampleInfo &info) : _sample_info(info), _original_sample_info(info) {
  _original_sample_info._guid.generate();
}

void SampleAddInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_position);
  _sample_info.write(stream);
  _original_sample_info.write(stream);
  stream.write(_new_tape_pos_auto_flag);
  stream.write(_new_tape_pos_x);
  stream.write(_new_tape_pos_y);
  stream.write(_rack_name);
  stream.write(_before_rack_ref);
  stream.write(_name);
}

int SampleAddInfo::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(read_checked(stream));
  return 0;
}

int SampleAddInfo::read_checked(kiv::util::BinaryStreamInput &stream) {
  int ret = stream.read(_position);
  ret = ret != 0 ? ret : _sample_info.read(stream);
  ret = ret != 0 ? ret : _original_sample_info.read(stream);
  ret = ret != 0 ? ret : stream.read(_new_tape_pos_auto_flag);
  ret = ret != 0 ? ret : stream.read(_new_tape_pos_x);
  ret = ret != 0 ? ret : stream.read(_new_tape_pos_y);
  ret = ret != 0 ? ret : stream.read(_rack_name);
  ret = ret != 0 ? ret : stream.read(_before_rack_ref);
  ret = ret != 0 ? ret : stream.read(_name);
  return ret;
}

SampleStretchInfo::SampleStretchInfo(const Sample &sample, const SampleInfo &info)
    : _sample_info(info), _spl_ref(sample.get_ref()) {}

bool SampleStretchInfo::stretch(const PatternInstanceTape &instance, double &class_offset) {
  Root *root = instance.get_ancestor_ptr<Root>();
  const NoteTape *note = tape_note_of(instance);
  if (root == nullptr || note == nullptr) {
    return false;
  }
  const Sample *original = note->_original_sample_ref;
  const Sample *stretched = note->_sample_ref;
  if (original == nullptr || stretched == nullptr || !original->has_tempo() || !stretched->has_tempo()) {
    return false;
  }
  const double tempo_orig = original->_tempo;
  const double tempo_stretched = stretched->_tempo;
  const double position = instance._position;
  _sample_info.read_info(*original);
  _sample_info.stretch(*root, position);
  const kiv::lurn::SeqInfoLinearTime &silt = root->get_silt();
  const double rate = silt.get_sample_freq();
  const double stretched_rate = stretched->get_sample_freq();
  if (_sample_info._bpf_sval_arr.empty() || rate <= 0.0 || stretched_rate <= 0.0) {
    return false;
  }
  const double factor = _sample_info._bpf_sval_arr.front();
  const double offset = instance._class_offset;
  const double loop_point = position + instance._loop_phase;
  const double note_point = note->_position + (loop_point - offset);
  const double note_s = silt.conv_beat_to_spl_f(note_point) / rate;
  const double loop_s = silt.conv_beat_to_spl_f(loop_point) / rate;
  const double span = stretched_rate * (loop_s - note_s);
  const double shift = factor * span / (tempo_orig / tempo_stretched) - span;
  class_offset = offset + (silt.conv_spl_f_to_beat(rate * (note_s + shift / stretched_rate)) - note_point);
  return true;
}

void SampleStretchInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  _sample_info.write(stream);
  stream.write(_spl_ref);
}

int SampleStretchInfo::read(kiv::util::BinaryStreamInput &stream) {
  const int ret = _sample_info.read(stream);
  return ret != 0 ? ret : stream.read(_spl_ref);
}

} // namespace kiv::tessor::model
