#include "GuestSignals.h"

#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"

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

} // namespace kiv::tessor::model::test
