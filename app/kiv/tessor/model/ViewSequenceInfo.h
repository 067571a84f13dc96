#pragma once

#include "kiv/tessor/model/Track.h"
#include "kiv/tessor/model/ViewMetrics.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's sequencer view: metrics, cursor and timeline tracks shown.
class ViewSequenceInfo : public kiv::vorl::Object {
public:
  explicit ViewSequenceInfo(kiv::vorl::DocumentBase &document);
  ViewSequenceInfo(const ViewSequenceInfo &) = delete;
  ViewSequenceInfo &operator=(const ViewSequenceInfo &) = delete;
  // The creation hook: the metrics' arguments; the level switches at 60 pixels per
  // beat.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
  // Inside an open transaction: whether the timeline shows the tempo track.
  void ext_show_tempo_track(bool flag);

  ViewMetrics _metrics;
  kiv::vorl::Float64 _lod_switch_beat_width;
  kiv::vorl::Float64 _cursor_x;
  kiv::vorl::ObjectRef<Track> _cursor_track_ref;
  kiv::vorl::Bool _tempo_track_visible_flag;
  kiv::vorl::Bool _signature_track_visible_flag;
};

} // namespace kiv::tessor::model
