#pragma once

#include "kiv/tessor/model/PlayheadInfo.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/SoundCloudInfo.h"
#include "kiv/tessor/model/ViewInspectorInfo.h"
#include "kiv/tessor/model/ViewLayoutInfo.h"
#include "kiv/tessor/model/ViewMixInfo.h"
#include "kiv/tessor/model/ViewPluginRackInfo.h"
#include "kiv/tessor/model/ViewSequenceInfo.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's view and editing state.
class ClientData : public kiv::vorl::Object {
public:
  enum FocusRegion : int {
    FocusRegion_SEQUENCE = 0,
    FocusRegion_PLUGIN_RACK = 1,
    FocusRegion_INSPECTOR = 2,
    FocusRegion_MIX = 3,
    NBR_FocusRegion_TOTAL = 4, // every region, in a follow signal; never a member value
  };

  explicit ClientData(kiv::vorl::DocumentBase &document);
  ClientData(const ClientData &) = delete;
  ClientData &operator=(const ClientData &) = delete;
  // The creation hook: the user name, then the view records' arguments: the
  // sequencer's level of detail and its normal and detailed scales.
  void ctor(kiv::vorl::Args &args);
  // Ordered by object reference.
  bool operator<(const ClientData &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Blob _user_name;
  kiv::vorl::Enum<FocusRegion, 0, 4> _focus_region;
  kiv::vorl::Cue _primary_tool_cue;
  kiv::vorl::Cue _momentary_tool_cue;
  kiv::vorl::Cue _tool_state_cue;
  kiv::vorl::Cue _current_pattern_instance_cue;
  kiv::vorl::Bool _snap_flag;
  kiv::vorl::Float64 _snap_time;
  kiv::vorl::Bool _snap_relative_flag;
  kiv::vorl::Bool _snap_adaptative_flag;
  kiv::vorl::Bool _click_flag;
  kiv::vorl::Int64 _click_freq;
  kiv::vorl::Float64 _click_norm_vol;
  Selection _selection_sequence;
  Selection _selection_plugin_rack;
  Selection _selection_inspector;
  ViewLayoutInfo _view_layout_info;
  ViewSequenceInfo _view_sequence_info;
  ViewPluginRackInfo _view_plugin_rack_info;
  ViewMixInfo _view_mix_info;
  ViewInspectorInfo _view_inspector_info;
  PlayheadInfo _playhead_info;
  SoundCloudInfo _soundcloud_info;
};

} // namespace kiv::tessor::model
