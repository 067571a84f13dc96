#pragma once

#include "kiv/tessor/model/ClientPluginData.h"
#include "kiv/tessor/model/PatternClass.h"
#include "kiv/tessor/model/PluginPinConf.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One processor node: its names, parameters and state, pins, the tracks
// that feed it, its pattern classes and one record per user.
class Plugin : public kiv::vorl::Object {
public:
  explicit Plugin(kiv::vorl::DocumentBase &document);
  Plugin(const Plugin &) = delete;
  Plugin &operator=(const Plugin &) = delete;
  // The creation hook: the display name, then the identifier.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Blob _display_name;
  kiv::vorl::Blob _dsp_identifier;
  kiv::vorl::Blob _params_global;
  kiv::vorl::Blob _state;
  kiv::vorl::Bool _bypass_flag;
  kiv::vorl::Float64 _gain;
  kiv::vorl::Float64 _dry_wet;
  kiv::vorl::Cue _cue;
  PluginPinConf _pin_conf;
  kiv::vorl::Array<Track> _track_arr;
  kiv::vorl::Collection<PatternClass> _pattern_class_coll;
  kiv::vorl::Collection<ClientPluginData> _client_data_coll;
};

} // namespace kiv::tessor::model
