#include "kiv/tessor/model/Sample.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/HexText.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/TapeInstanceWalk.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/object/DocumentBase.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

#include <algorithm>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace kiv::tessor::model {

Sample::Sample(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _guid(document), _name(document), _nbr_sample(document), _chn_cnt(document),
      _format(document), _sample_freq(document), _tempo(document), _low_q_layer(document), _med_q_layer(document),
      _high_q_layer(document) {
  _guid.set_inline(true);
  _guid.push_encoder_hexadecimal();
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
}

void Sample::ctor(kiv::vorl::Args &args) {
  _guid.ctor(args);
  _name.ctor(args);
  _nbr_sample.ctor(args);
  _chn_cnt.ctor(args);
  _format.ctor(args);
  _sample_freq.ctor(args);
  _tempo.ctor(args);
  _low_q_layer._comp_type = SampleCompLayer::CompType_VORBIS;
  _med_q_layer._comp_type = SampleCompLayer::CompType_VORBIS;
  _high_q_layer._comp_type = SampleCompLayer::CompType_WAVPACK;
}

bool Sample::has_guid() const { return _guid.size() == std::tuple_size_v<GuidArr>; }

Sample::GuidArr Sample::use_guid() const {
  GuidArr guid{};
  if (has_guid()) {
    std::copy(_guid.get().begin(), _guid.get().end(), guid.begin());
  }
  return guid;
}

std::string Sample::get_name() const { return std::string(_name.get().begin(), _name.get().end()); }

double Sample::get_duration() const {
  const double rate = _sample_freq;
  return rate > 0.0 ? static_cast<double>(_nbr_sample) / rate : 0.0;
}

kiv::mesk::SplFileBitFmt Sample::get_format() const {
  switch (static_cast<int>(_format.get())) {
  case Format_S16:
    return kiv::mesk::SplFileBitFmt_S16;
  case Format_S24:
    return kiv::mesk::SplFileBitFmt_S24;
  case Format_S32:
    return kiv::mesk::SplFileBitFmt_S32;
  case Format_F32:
    return kiv::mesk::SplFileBitFmt_F32;
  default:
    return kiv::mesk::SplFileBitFmt_INVALID;
  }
}

Sample::Format Sample::to_Format(kiv::mesk::SplFileBitFmt fmt) {
  switch (fmt) {
  case kiv::mesk::SplFileBitFmt_S16:
    return Format_S16;
  case kiv::mesk::SplFileBitFmt_S24:
    return Format_S24;
  case kiv::mesk::SplFileBitFmt_S32:
    return Format_S32;
  default:
    return Format_F32;
  }
}

SampleCompLayer &Sample::use_q_layer(QualityLayer layer) {
  return const_cast<SampleCompLayer &>(static_cast<const Sample *>(this)->use_q_layer(layer));
}

const SampleCompLayer &Sample::use_q_layer(QualityLayer layer) const {
  switch (layer) {
  case QualityLayer_MEDIUM:
    return _med_q_layer;
  case QualityLayer_HIGH:
    return _high_q_layer;
  default:
    return _low_q_layer;
  }
}

bool Sample::is_complete() const {
  return _low_q_layer.is_complete() && _med_q_layer.is_complete() && _high_q_layer.is_complete();
}

void Sample::ext_set_tempo(double tempo) { _tempo = tempo; }

Sample &Sample::use(const kiv::vorl::Object &obj, std::int64_t ref) {
  Sample *sample = ref != 0 ? obj.use_document().get_object<Sample>(ref) : nullptr;
  if (sample == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "Sample::use () : bad cast");
    throw std::bad_cast();
  }
  return *sample;
}

std::string Sample::to_string(const std::uint8_t *guid_ptr) {
  return to_hex_text(guid_ptr, static_cast<int>(std::tuple_size_v<GuidArr>));
}

std::string Sample::to_string(const GuidArr &guid) { return to_string(guid.data()); }

void Sample::get_upload_state(QualityLayer &layer, std::int64_t &uploaded, std::int64_t &total) const {
  total = _nbr_sample;
  for (int index = QualityLayer_LOW; index < QualityLayer_NBR_ELT; ++index) {
    layer = static_cast<QualityLayer>(index);
    uploaded = use_q_layer(layer).get_upload_state();
    if (uploaded != total) {
      return;
    }
  }
}

void Sample::get_upload_state(Progress &progress) const {
  progress._len = _nbr_sample;
  bool complete = true;
  for (int index = QualityLayer_LOW; index < QualityLayer_NBR_ELT; ++index) {
    const std::int64_t uploaded = use_q_layer(static_cast<QualityLayer>(index)).get_upload_state();
    progress._ul_cur_arr[static_cast<std::size_t>(index)] = uploaded;
    complete = complete && uploaded == progress._len;
  }
  if (complete) {
    progress._state = Progress::State_COMPLETED;
  }
}

bool Sample::is_used(const PatternInstanceTape &instance) const { return &instance.get_sample() == this; }


bool Sample::is_used(const Track &track) const {
  walk::SampleFinder finder(false);
  return walk::any_instance(track, walk::Removed::visit,
                            [&](const PatternInstanceTape &instance) { return finder.find(instance) == this; });
}

bool Sample::is_used(const Plugin &plugin) const {
  walk::SampleFinder finder(false);
  return walk::any_instance(plugin, walk::Removed::visit,
                            [&](const PatternInstanceTape &instance) { return finder.find(instance) == this; });
}

bool Sample::is_used(const Rack &rack) const {
  walk::SampleFinder finder(false);
  return walk::plays_rack_sample(rack, *this) ||
         walk::any_instance(rack, walk::Removed::visit,
                            [&](const PatternInstanceTape &instance) { return finder.find(instance) == this; });
}

bool Sample::is_used() const {
  const Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return false;
  }
  for (const Rack &rack : root->_rack_arr) {
    if (is_used(rack)) {
      return true;
    }
  }
  return false;
}

bool Sample::is_stretched(const PatternInstanceTape &instance) const {
  return &instance.get_pattern_class().get_stretched_sample() == this;
}

bool Sample::is_stretched(const Track &track) const {
  walk::SampleFinder finder(true);
  return walk::any_instance(track, walk::Removed::skip,
                            [&](const PatternInstanceTape &instance) { return finder.find(instance) == this; });
}

bool Sample::is_stretched(const Plugin &plugin) const {
  walk::SampleFinder finder(true);
  return walk::any_instance(plugin, walk::Removed::skip,
                            [&](const PatternInstanceTape &instance) { return finder.find(instance) == this; });
}

bool Sample::is_stretched(const Rack &rack) const {
  walk::SampleFinder finder(true);
  return walk::any_instance(rack, walk::Removed::skip,
                            [&](const PatternInstanceTape &instance) { return finder.find(instance) == this; });
}

bool Sample::is_stretched() const {
  const Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return false;
  }
  for (const Rack &rack : root->_rack_arr) {
    if (!rack.was_restored() && is_stretched(rack)) {
      return true;
    }
  }
  return false;
}

bool Sample::signal_file_available() const { return send_signal(Signal_FILE_AVAILABLE, {}); }

bool Sample::signal_upload_started() const { return send_signal(Signal_UPLOAD_STARTED, {}); }

bool Sample::signal_download_started() const { return send_signal(Signal_DOWNLOAD_STARTED, {}); }

bool Sample::signal_progress(const Progress &progress) const {
  kiv::mem::SharedPtr<std::vector<std::uint8_t>> bytes_sptr(new std::vector<std::uint8_t>);
  kiv::util::BinaryStreamOutput out(*bytes_sptr);
  progress.write(out);
  return send_signal(Signal_PROGRESS, bytes_sptr);
}

void Sample::get_signal_data_progress(Progress &progress, const kiv::vorl::DataMaster &data) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  static_cast<void>(progress.read(in));
}

// Progress, big-endian:
//   uint8  state
//   int64  length in frames
//   then by state:
//     1 (downloading)  9 x int64: per layer 0, 1, 2 its cur used, total used, cur
//     2 (generating)   int64 generated
//     3 (uploading)    3 x int64 uploaded, layers 0, 1, 2
//     4 (stretching)   int64 stretched
//     other            nothing
void Sample::Progress::write(kiv::util::BinaryStreamOutput &stream) const {
  stream.write(static_cast<std::uint8_t>(_state));
  stream.write(_len);
  switch (_state) {
  case State_DOWNLOADING:
    for (std::size_t i = 0; i < QualityLayer_NBR_ELT; ++i) {
      stream.write(_dl_cur_used_arr[i]);
      stream.write(_dl_total_used_arr[i]);
      stream.write(_dl_cur_arr[i]);
    }
    break;
  case State_GENERATING_SAMPLE:
    stream.write(_gen_cur);
    break;
  case State_UPLOADING:
    for (const std::int64_t value : _ul_cur_arr) {
      stream.write(value);
    }
    break;
  case State_STRETCHING:
    stream.write(_st_cur);
    break;
  default:
    break;
  }
}

int Sample::Progress::read(kiv::util::BinaryStreamInput &stream) {
  std::uint8_t state = 0;
  if (stream.read(state) != 0) {
    return 0;
  }
  _state = static_cast<State>(state);
  if (stream.read(_len) != 0) {
    return 0;
  }
  switch (_state) {
  case State_DOWNLOADING:
    for (std::size_t i = 0; i < QualityLayer_NBR_ELT; ++i) {
      if (stream.read(_dl_cur_used_arr[i]) != 0 || stream.read(_dl_total_used_arr[i]) != 0 ||
          stream.read(_dl_cur_arr[i]) != 0) {
        return 0;
      }
    }
    break;
  case State_GENERATING_SAMPLE:
    static_cast<void>(stream.read(_gen_cur));
    break;
  case State_UPLOADING:
    for (std::int64_t &value : _ul_cur_arr) {
      if (stream.read(value) != 0) {
        return 0;
      }
    }
    break;
  case State_STRETCHING:
    static_cast<void>(stream.read(_st_cur));
    break;
  default:
    break;
  }
  return 0;
}

void Sample::Progress::get_overview_used(QualityLayer &layer, std::int64_t &cur, std::int64_t &total) const {
  for (int index = QualityLayer_LOW; index < QualityLayer_NBR_ELT; ++index) {
    layer = static_cast<QualityLayer>(index);
    cur = _dl_cur_used_arr[static_cast<std::size_t>(index)];
    total = _dl_total_used_arr[static_cast<std::size_t>(index)];
    if (cur != total) {
      return;
    }
  }
}

bool Sample::Progress::is_completed_used() const {
  QualityLayer layer = QualityLayer_LOW;
  std::int64_t cur = 0;
  std::int64_t total = 0;
  get_overview_used(layer, cur, total);
  return layer == QualityLayer_HIGH && cur == total;
}

bool Sample::signal_peak(const PeakDataSPtr &data_sptr) const {
  kiv::mem::SharedPtr<std::vector<std::uint8_t>> bytes_sptr;
  if (data_sptr.get() != nullptr) {
    bytes_sptr = kiv::mem::SharedPtr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>);
    kiv::util::BinaryStreamOutput out(*bytes_sptr);
    data_sptr->write(out);
  }
  return send_signal(Signal_PEAK, bytes_sptr);
}

void Sample::declare() {
  kiv::vorl::EnumDescription<Sample::Format> &desc = kiv::vorl::EnumDescription<Sample::Format>::use();
  desc.set_name("kiv.tessor.Sample.Format");
  desc.push_enum_desc(Format_S16, "Format_S16");
  desc.push_enum_desc(Format_S24, "Format_S24");
  desc.push_enum_desc(Format_S32, "Format_S32");
  desc.push_enum_desc(Format_F32, "Format_F32");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<Sample> &cdm = kiv::vorl::ClassDescription<Sample>::use();
  cdm.set_name("kiv.tessor.Sample");
  cdm.push_var_desc(&Sample::_guid, "_guid");
  cdm.push_var_desc(&Sample::_name, "_name");
  cdm.push_var_desc(&Sample::_nbr_sample, "_nbr_sample");
  cdm.push_var_desc(&Sample::_chn_cnt, "_chn_cnt");
  cdm.push_var_desc(&Sample::_format, "_format");
  cdm.push_var_desc(&Sample::_sample_freq, "_sample_freq");
  cdm.push_var_desc(&Sample::_tempo, "_tempo");
  cdm.push_var_desc(&Sample::_low_q_layer, "_low_q_layer");
  cdm.push_var_desc(&Sample::_med_q_layer, "_med_q_layer");
  cdm.push_var_desc(&Sample::_high_q_layer, "_high_q_layer");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
