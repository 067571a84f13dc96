#pragma once

#include "kiv/tessor/model/PlayheadInfo.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/SoundCloudInfo.h"
#include "kiv/tessor/model/ViewInspectorInfo.h"
#include "kiv/tessor/model/ViewLayoutInfo.h"
#include "kiv/tessor/model/ViewMixInfo.h"
#include "kiv/tessor/model/ViewPluginRackInfo.h"
#include "kiv/tessor/model/ViewSequenceInfo.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class PatternInstance;
class Track;

// The editing tools.
enum Tool : int {
  Tool_ARROW = 0,
  Tool_PEN = 1,
  Tool_ERASER = 2,
  Tool_CUT = 3,
  Tool_HAND = 4,
  Tool_QUIET = 5,
  Tool_NBR_ELT = 6,
};

// One user's view and editing state: focus, snapping and click settings,
// three selections, the view records, the playhead. Tools and the current
// pattern instance live only as cue firings, mirrored locally (lost on
// save). Each user edits only his own; used on the replica's thread.
class ClientData : public kiv::vorl::Object {
public:
  enum FocusRegion : int {
    FocusRegion_SEQUENCE = 0,
    FocusRegion_PLUGIN_RACK = 1,
    FocusRegion_INSPECTOR = 2,
    FocusRegion_MIX = 3,
    NBR_FocusRegion_TOTAL = 4, // every region, in a follow signal; never a member value
  };
  enum Signal : int {
    Signal_PRESENCE_CHANGED_SESSION = 0,
    Signal_HIGHLIGHT = 1,
    Signal_FOLLOW = 2,
  };
  enum ToolState : int {
    ToolState_PRIMARY = 0,
    ToolState_SECONDARY = 1, // the arrow, or the pen while the arrow is primary
    ToolState_MOMENTARY = 2,
    NBR_ToolState_TOTAL = 3,
  };
  enum SnapType : int {
    SnapType_FLOOR = 0,
    SnapType_ROUND = 1,
    SnapType_CEIL = 2,
  };
  enum SelectionType : int {
    SelectionType_SEQUENCE = 0,
    SelectionType_PLUGIN_RACK = 1,
  };

  // Smallest spacing of snap steps and grid lines, in pixels, at the normal
  // and the detailed level of detail.
  static constexpr double NORMAL_SNAP_SPACING = 30.0;
  static constexpr double DETAILED_SNAP_SPACING = 14.0;
  // Smallest adaptive step, in beats; also the step of a scale not above 0.
  static constexpr double MIN_SNAP_TIME = 1e-6;
  // End of the grid walk, in beats; positions past it are not snapped.
  static constexpr double SNAP_WALK_END = 1e8;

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

  // The local user's client data of the document holding object; logs
  // "ClientData::use_self () : bad cast" and throws std::bad_cast when the
  // root has none.
  static ClientData &use_self(kiv::vorl::Object &object);

  Selection &use_selection_sequence() { return _selection_sequence; }
  const Selection &use_selection_sequence() const { return _selection_sequence; }
  Selection &use_selection_plugin_rack() { return _selection_plugin_rack; }
  const Selection &use_selection_plugin_rack() const { return _selection_plugin_rack; }
  Selection &use_selection_inspector() { return _selection_inspector; }
  const Selection &use_selection_inspector() const { return _selection_inspector; }
  ViewLayoutInfo &use_view_layout_info() { return _view_layout_info; }
  ViewSequenceInfo &use_view_sequence_info() { return _view_sequence_info; }
  ViewPluginRackInfo &use_view_plugin_rack_info() { return _view_plugin_rack_info; }
  ViewMixInfo &use_view_mix_info() { return _view_mix_info; }
  ViewInspectorInfo &use_view_inspector_info() { return _view_inspector_info; }
  PlayheadInfo &use_playhead_info() { return _playhead_info; }
  const PlayheadInfo &use_playhead_info() const { return _playhead_info; }
  // Throws std::runtime_error "ClientData::use_selection: unknown selection
  // type" for any other type, after the monitor's dump.
  Selection &use_selection(SelectionType type);
  const Selection &use_selection(SelectionType type) const;
  // The selection of the focused region (the mixer shares the plug-in rack's);
  // null, logged, for a value out of range.
  Selection *use_focus_selection();

  std::string get_user_name() const { return _user_name.to_string(); }
  void ext_set_username(const std::string &user_name) { _user_name.set(user_name); }
  FocusRegion get_focus_region() const { return _focus_region; }
  FocusRegion get_old_focus_region() const { return _focus_region.get_old_value(); }
  bool focus_region_changed() const { return _focus_region.did_value_change(); }
  bool is_snapped() const { return _snap_flag; }
  bool is_snap_relative() const { return _snap_relative_flag; }
  bool is_snap_adaptative() const { return _snap_adaptative_flag; }
  bool is_click_activated() const { return _click_flag; }
  double get_click_volume() const { return _click_norm_vol; }
  bool snap_changed() const { return _snap_flag.did_value_change(); }
  bool snap_time_changed() const { return _snap_time.did_value_change(); }
  bool snap_relative_changed() const { return _snap_relative_flag.did_value_change(); }
  bool snap_adaptative_changed() const { return _snap_adaptative_flag.did_value_change(); }
  bool click_activity_changed() const { return _click_flag.did_value_change(); }
  bool click_volume_changed() const { return _click_norm_vol.did_value_change(); }
  bool any_snap_changed() const;
  bool click_changed() const { return click_activity_changed() || click_volume_changed(); }

  // The effective tool of the tool state.
  Tool get_tool() const;
  bool tool_changed() const;
  // The pattern instance the current (old) reference names, or null.
  PatternInstance *get_current_pattern_instance_ptr() const;
  PatternInstance *get_old_current_pattern_instance_ptr() const;
  bool current_pattern_instance_changed() const;

  // Snapping, in beats; nothing here changes the document. A position that
  // is not finite or lies past the grid walk's end comes back unchanged,
  // as it does for a fixed step not above 0.
  double get_adaptative_snap_time(ViewMetrics::Lod lod) const;
  double get_snap_time(ViewMetrics::Lod lod) const;
  double snap(double x, SnapType type) const;
  double snap_floor(double x) const { return snap(x, SnapType_FLOOR); }
  double snap_round(double x) const { return snap(x, SnapType_ROUND); }
  double snap_ceil(double x) const { return snap(x, SnapType_CEIL); }
  // The position n steps after (n > 0) or before x.
  double get_adjacent_snap(double x, int n) const;

  // Editing (none recorded for undo but tx_toggle_record) --------------------

  kiv::vorl::TxSessionGuard &use_session_guard() { return _tx_session_guard; }
  void tx_set_primary_tool(Tool tool);
  // Back to the primary tool.
  void tx_set_primary_tool();
  void join_set_primary_tool();
  void tx_set_secondary_tool();
  void tx_set_momentary_tool(Tool tool);
  // Inside an open drag's transaction when there is one, else its own.
  void join_set_momentary_tool(Tool tool);
  void ext_set_primary_tool() { ext_set_tool_state(ToolState_PRIMARY); }
  void tx_set_current_pattern_instance(const PatternInstance &instance);
  void ext_set_current_pattern_instance(const PatternInstance &instance);
  void tx_set_focus_region(FocusRegion region);
  void ext_set_focus_region(FocusRegion region) { _focus_region = region; }
  void tx_set_snap(bool flag);
  void tx_toggle_snap() { tx_set_snap(!is_snapped()); }
  // A fixed step leaves adaptive snapping.
  void tx_set_snap_time(double snap_time);
  void tx_set_snap_relative(bool flag);
  void tx_toggle_snap_relative() { tx_set_snap_relative(!is_snap_relative()); }
  void tx_set_snap_adaptative(bool flag);
  void tx_toggle_snap_adaptative() { tx_set_snap_adaptative(!is_snap_adaptative()); }
  void tx_activate_click(bool active_flag);
  void tx_toggle_click() { tx_activate_click(!is_click_activated()); }
  void tx_set_click_volume(float norm_vol);
  // 0 with the click off, else (100^v - 1) / 99 of the volume v.
  double get_click_gain() const;
  // Takes over another user's view places and rack shrinking.
  void tx_go_to(const ClientData &other);
  // Undoable "Toggle Tracks Record": swaps the arming of the tracks that can
  // record; nothing while the local playhead records.
  void tx_toggle_record(const std::set<Track *> &tracks);
  // False for a track of a tape without input.
  static bool can_record(const Track &track);

  // Pastes the paste board's notes and automation points into the current
  // keyboard pattern, the earliest at the class position under the cursor:
  // one undoable step ("Paste Notes", "Paste Automation Points", "Paste
  // Pattern Events", ...) selecting them; points of another processor's
  // curve are left out; nothing (and no session) without a current keyboard
  // pattern instance. Pattern instances go to the tracks they came from,
  // shifted so the earliest lands at the cursor and the topmost on the
  // cursor's track ("Paste Pattern Instance(s)"), cutting what they cover;
  // unlinked (or whose class is gone) they play new classes filled from the
  // snapshots taken at copy time.
  void tx_paste(bool linked_flag);
  // The focused selection's objects onto the cleared paste board (the
  // snapshots of the last copy freed first).
  void copy_selection();
  // Undoable "Delete Selection" of the focused selection's objects; a focus
  // outside the four regions is logged and deletes nothing.
  void tx_delete_selection();
  // The replicate command: traced, changes nothing.
  void tx_replicate();
  // The plug-in rack selection follows the sequencer's: the plug-ins of the
  // selected instances, tracks and plug-ins; cleared with it; kept when
  // only other objects are selected.
  void update_selection_plugin_rack_to_match_selection_sequence();

  // Selections around undo ---------------------------------------------------------

  // The references of the sequencer (0) and plug-in rack (1) selections.
  using SelectionStorage = std::vector<std::set<std::int64_t>>;
  void save_selections(SelectionStorage &storage) const;
  // As text: Base64 of each set's uint32 count and ascending int64 references.
  void save_selections(std::string &text) const;
  // Each selection, in its own transaction, to the objects that still exist.
  void restore_selections(const SelectionStorage &storage);
  // Nothing from text that is not Base64; what a short one holds.
  void restore_selections(const std::string &text);
  void tx_clear_all_selections();
  void ext_clear_all_selections();
  // The root's undo (redo) with the selections saved with the step; the
  // label "Cannot Undo" ("Cannot Redo") and empty selections without one.
  void undo(std::string &label);
  void redo(std::string &label);

  // Signals (local only) --------------------------------------------------------

  void signal_presence_changed_session(std::uint8_t role, std::uint8_t affiliation, std::uint8_t presence);
  void signal_highlight();
  void signal_follow(const kiv::vorl::Object &object, int region);
  void signal_follow_seq(const kiv::vorl::Object &object) { signal_follow(object, FocusRegion_SEQUENCE); }
  void signal_follow_prak(const kiv::vorl::Object &object) { signal_follow(object, FocusRegion_PLUGIN_RACK); }
  void signal_follow_mix(const kiv::vorl::Object &object) { signal_follow(object, FocusRegion_MIX); }
  void signal_follow_all(const kiv::vorl::Object &object) { signal_follow(object, NBR_FocusRegion_TOTAL); }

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

protected:
  void do_pre_sync() override;
  void do_post_sync() override;

private:
  // The paste of pattern instances of tx_paste.
  void paste_pattern_instances(bool linked_flag);
  // The paste of notes and automation points of tx_paste.
  void paste_pattern_events();
  void ext_set_primary_tool(Tool tool);
  void ext_set_momentary_tool(Tool tool);
  void ext_set_tool_state(ToolState state);
  // Runs edit in its own unrecorded session; nothing when none starts.
  template <class Edit> void run_tx(const Edit &edit);
  template <class Edit> void run_join(const Edit &edit);

  kiv::vorl::TxSessionGuard _tx_session_guard;
  // Reads the cues fired in the change being posted into the mirrors.
  void update() const;
  double snap_on_signature_grid(double x, SnapType type) const;

  mutable Tool _primary_tool = Tool_ARROW;
  Tool _old_primary_tool = Tool_ARROW;
  mutable Tool _momentary_tool = Tool_ARROW;
  Tool _old_momentary_tool = Tool_ARROW;
  mutable ToolState _tool_state = ToolState_PRIMARY;
  ToolState _old_tool_state = ToolState_PRIMARY;
  mutable std::int64_t _current_pattern_instance_ref = 0;
  std::int64_t _old_current_pattern_instance_ref = 0;
};

} // namespace kiv::tessor::model
