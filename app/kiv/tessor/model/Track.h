#pragma once

#include "kiv/tessor/model/ClientTrackData.h"
#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A track of a plug-in: its pattern instances and sticky notes, and one
// record per user.
class Track : public kiv::vorl::Object {
public:
  explicit Track(kiv::vorl::DocumentBase &document);
  Track(const Track &) = delete;
  Track &operator=(const Track &) = delete;
  // The creation hook: the private flag.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Blob _name;
  kiv::vorl::Bool _quiet_flag;
  kiv::vorl::Collection<TemporalEvent> _temporal_event_coll;
  kiv::vorl::Collection<ClientTrackData> _client_data_coll;
  kiv::vorl::Bool _private_flag;
  kiv::vorl::Int64 _midi_channel;
  kiv::vorl::Float64 _focus_note;
  kiv::vorl::Cue _focus_note_cue;
};

} // namespace kiv::tessor::model
