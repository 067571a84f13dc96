// The root's samples and the time range of a bounce.

#include "kiv/tessor/model/Root.h"

#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/SignalPayload.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"

#include <algorithm>

namespace kiv::tessor::model {

namespace {

std::int64_t to_sample_format(kiv::mesk::SplFileBitFmt format) {
  switch (format) {
  case kiv::mesk::SplFileBitFmt_S24:
    return Sample::Format_S24;
  case kiv::mesk::SplFileBitFmt_S32:
    return Sample::Format_S32;
  case kiv::mesk::SplFileBitFmt_F32:
    return Sample::Format_F32;
  default:
    // 8-bit files are stored as 16-bit samples.
    return Sample::Format_S16;
  }
}

} // namespace

Root::SampleIterator Root::ext_add_sample(const SampleInfo &info) {
  const kiv::sys::Guid::GuidArray &guid = info._guid.use_bytes();
  kiv::vorl::Args args;
  args.push(std::string(guid.begin(), guid.end()))
      .push(info._name)
      .push(info._nbr_sample)
      .push(static_cast<std::int64_t>(info._chn_cnt))
      .push(to_sample_format(info._format))
      .push(info._sample_rate)
      .push(info._tempo);
  return _sample_coll.insert(args);
}

Root::SampleIterator Root::tx_add_sample(const SampleInfo &info) {
  const std::string guid_text = info._guid.to_string(false, true);
  kiv::txt::out::Print text;
  text.print("guid=%1% file_path=%2% nbr_sample=%3% format=%4% sample_rate=%5% chn_cnt=%6% tempo=%7%")
      .arg(guid_text.c_str())
      .arg(info._file_path.c_str())
      .arg(static_cast<long long>(info._nbr_sample))
      .arg(static_cast<int>(info._format))
      .arg(info._sample_rate)
      .arg(info._chn_cnt)
      .arg(info._tempo);
  trace_op("kiv::tessor::model::Root::tx_add_sample", text);
  if (!_tx_session_guard.start()) {
    return _sample_coll.end();
  }
  SampleIterator it = ext_add_sample(info);
  _tx_session_guard.commit();
  return it;
}

void Root::signal_stretch_samples(const std::list<SampleStretchInfo> &infos) const {
  auto bytes = kiv::mem::SharedPtr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>);
  kiv::util::BinaryStreamOutput out(*bytes);
  out.write(static_cast<std::uint32_t>(infos.size()));
  for (const SampleStretchInfo &info : infos) {
    info.write(out);
  }
  send_local(Signal_STRETCH_SAMPLES, bytes);
}

bool Root::get_signal_stretch_samples(std::list<SampleStretchInfo> &infos, const kiv::vorl::DataMaster &data) {
  return read_signal_payload_list(infos, data, "Root::get_signal_stretch_samples()");
}

double Root::get_duration() const {
  double duration = 0.0;
  for (const Rack &rack : _rack_arr) {
    for (const Plugin &plugin : rack._plugin_arr) {
      for (const Track &track : plugin._track_arr) {
        for (const TemporalEvent &event : track._temporal_event_coll) {
          if (const auto *instance = dynamic_cast<const PatternInstance *>(&event)) {
            duration = std::max(duration, instance->_position + instance->_duration);
          }
        }
      }
    }
  }
  return duration;
}

bool Root::get_bounce_start_end_ts(double &start, double &end) {
  const ClientData *client_data = use_self_client_data();
  if (client_data == nullptr) {
    return false;
  }
  const PlayheadInfo &playhead = client_data->use_playhead_info();
  if (playhead._loop_flag) {
    start = playhead._loop_begin_pos;
    end = playhead._loop_end_pos;
  }
  if (end <= start) {
    start = 0.0;
    end = get_duration();
  }
  return end > start;
}

} // namespace kiv::tessor::model
