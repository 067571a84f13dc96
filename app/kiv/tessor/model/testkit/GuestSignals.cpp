#include "GuestSignals.h"
#include "RecordBytes.h"

#include "kiv/tessor/model/BounceInfo.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/RecordingInfo.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/SignalPayload.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"
#include "kiv/vorl/object/DataMaster.h"

#include <list>
#include <vector>

namespace kiv::tessor::model::test {

void insert_track(Root &root, const std::string &plugin_name) {
  kiv::vorl::Args none;
  Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
  kiv::vorl::Args plugin_args;
  plugin_args.push(plugin_name).push(std::string("Dranvek#Genkiv.Squell.dsp"));
  Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
  kiv::vorl::Args track_args;
  track_args.push(false);
  plugin._track_arr.insert(plugin._track_arr.end(), track_args);
}

std::string list_tracks(const Root &root) {
  std::string text;
  for (const Rack &rack : root._rack_arr) {
    for (const Plugin &plugin : rack._plugin_arr) {
      for (const Track &track : plugin._track_arr) {
        text += plugin.get_display_name() + ":" + track.get_cdm()->get_name() + ":" +
                std::to_string(track.get_cdm()->get_class_id()) + "\n";
      }
    }
  }
  return text;
}

namespace {

using Bytes = std::vector<std::uint8_t>;

using kiv::tessor::model::test::bytes_of;
using kiv::tessor::model::test::list_bytes_of;

// Decodes with the receiver's reader, then writes again.
template <class T, class Get> bool round_trips(const kiv::vorl::DataMaster &data, Get get) {
  T record;
  return get(record, data) && bytes_of(record) == Bytes(data.data(), data.data() + data.size());
}

template <class T, class Get> bool list_round_trips(const kiv::vorl::DataMaster &data, Get get) {
  std::list<T> list;
  return get(list, data) && list_bytes_of(list) == Bytes(data.data(), data.data() + data.size());
}

} // namespace

std::string exchange_line(const kiv::vorl::Object *object_ptr, std::uint32_t type, const kiv::vorl::DataMaster &data) {
  bool intact = false;
  std::string kind;
  if (dynamic_cast<const Root *>(object_ptr) != nullptr) {
    kind = "Root";
    switch (type) {
    case Root::Signal_NEW_RECORDING:
      intact = list_round_trips<RecordingInfo>(data, Root::get_signal_new_recording);
      break;
    case Root::Signal_BOUNCE:
      intact = round_trips<BounceInfo>(data, Root::get_signal_bounce);
      break;
    case Root::Signal_BOUNCE_DONE:
      intact = round_trips<BounceDoneInfo>(data, Root::get_signal_bounce_done);
      break;
    case Root::Signal_ADD_SAMPLES:
      intact = list_round_trips<SampleAddInfo>(data, Root::get_signal_add_samples);
      break;
    case Root::Signal_RECORD_CONFIG:
      intact = round_trips<RecordConfig>(data, Root::get_signal_record_config);
      break;
    default:
      return {};
    }
  } else if (dynamic_cast<const Rack *>(object_ptr) != nullptr) {
    kind = "Rack";
    if (type == Rack::Signal_ADD_SAMPLE) {
      intact = round_trips<SampleInfo>(data, Rack::get_signal_add_sample);
    } else if (type == Rack::Signal_BOUNCE_DONE) {
      const std::string path = Rack::get_signal_bounce_done(data);
      Bytes bytes;
      kiv::util::BinaryStreamOutput out(bytes);
      out.write(path);
      intact = bytes == Bytes(data.data(), data.data() + data.size());
    } else {
      return {};
    }
  } else if (dynamic_cast<const Track *>(object_ptr) != nullptr && type == Track::Signal_ADD_SAMPLES) {
    kind = "Track";
    std::list<SampleAddInfo> list;
    intact = read_signal_payload_list(list, data, "exchange_line()") &&
             list_bytes_of(list) == Bytes(data.data(), data.data() + data.size());
  } else {
    return {};
  }
  return kind + " " + std::to_string(type) + (intact ? " intact\n" : " dropped\n");
}

} // namespace kiv::tessor::model::test
