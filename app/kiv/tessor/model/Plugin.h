#pragma once

#include "kiv/archi/Float64Rev.h"
#include "kiv/archi/UInt32Rev.h"
#include "kiv/smev/Plugin.h"
#include "kiv/tessor/model/ClientPluginData.h"
#include "kiv/tessor/model/ParamConvInfo.h"
#include "kiv/tessor/model/ParamDesc.h"
#include "kiv/tessor/model/PatternClass.h"
#include "kiv/tessor/model/PluginInfo.h"
#include "kiv/tessor/model/PluginPinConf.h"
#include "kiv/tessor/model/PluginScope.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class MidiDevice;

// One processor node: its names, parameters and state, pins, the tracks
// that feed it, its pattern classes and one record per user.
class Plugin : public kiv::vorl::Object {
public:
  // One parameter of scope MAIN in "_params_global": 16 bytes, big-endian.
  class ParamChunk {
  public:
    enum Flags : std::uint32_t {
      Flags_OVERRIDE = 1, // set by a user or the processor's editor; the engine applies it
    };
    // Sets no field: every writer sets all three.
    ParamChunk() = default;
    ParamChunk(double value, std::uint32_t flags) : _value(value), _flags(flags), _reserved(0u) {}
    // Values compared as doubles (NaN equals nothing, 0.0 equals -0.0) and
    // flags; the reserved word is not compared.
    bool operator==(const ParamChunk &other) const {
      return static_cast<double>(_value) == static_cast<double>(other._value) &&
             static_cast<std::uint32_t>(_flags) == static_cast<std::uint32_t>(other._flags);
    }
    bool operator!=(const ParamChunk &other) const { return !(*this == other); }
    bool has_value() const { return (static_cast<std::uint32_t>(_flags) & Flags_OVERRIDE) != 0; }

    kiv::archi::Float64Rev _value;
    kiv::archi::UInt32Rev _flags;
    kiv::archi::UInt32Rev _reserved;
  };
  static_assert(sizeof(ParamChunk) == 16);

  // Signal numbers; plug-in signals reach this program's replicas only.
  enum Signal : std::uint32_t {
    Signal_LOADED = 0,
    Signal_LOADING_ERROR = 1,
    Signal_WRONG_CONFIGURATION = 2,
    Signal_LIVE_NOTE_ON = 3,
    Signal_LIVE_NOTE_OFF = 4,
    Signal_OPEN_GUI = 5, // the X11 window id, or nothing without a window
    Signal_CLOSE_GUI = 6,
    Signal_STATE_CHANGED = 7,
    Signal_STATE_RELAXED = 8,
    Signal_PARAMS_DETAILS_REQ = 9,
    Signal_PARAM_DETAILS_REQ = 10,
    Signal_TX_SET_PARAM_VALUE = 11,
    Signal_CONV_VALUE_REQ = 12,
    Signal_CONV_VALUE = 13,
    Signal_SAVE_PRESET = 14,
  };

  using StateNode = kiv::smev::Plugin::StateNode;
  using ParamDescList = std::list<ParamDesc>;

  // A factory preset: every MAIN value of a built-in processor, from index 0.
  struct Preset {
    std::string _dsp_identifier;
    std::string _name;
    std::vector<double> _param_arr;
  };
  using PresetList = std::list<Preset>;
  // Values to name, in lexicographic order of the values.
  using PresetValsMap = std::map<std::vector<double>, std::string>;
  struct Presets {
    PresetList _preset_list;
    PresetValsMap _preset_vals_map;
  };
  using DspIdPresetsMap = std::map<std::string, Presets>;

  // Identifiers of VST plug-ins reached through the wrapper begin with it.
  static constexpr const char *VST_PREFIX = "Dranvek#WrapVST#dsp#";
  // ext_init_params refuses indices from here on: a caller's list must not
  // make the blob grow without bound.
  static constexpr std::int32_t MAX_PARAM_INDEX = 65536;
  // Bit 0 of a state node's flags: the node belongs to the user's record.
  static constexpr int STATE_NODE_PRIVATE = 1;

  explicit Plugin(kiv::vorl::DocumentBase &document);
  Plugin(const Plugin &) = delete;
  Plugin &operator=(const Plugin &) = delete;
  // The creation hook: the display name, then the identifier.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  std::string get_dsp_identifier() const { return _dsp_identifier.to_string(); }
  std::string get_display_name() const { return _display_name.to_string(); }
  // The processor's description in the root's plug-in catalogue, kept once
  // found (the catalogue's entries never move); null, and looked for again
  // next time, while it is not catalogued.
  const PluginInfo *get_plugin_info_ptr() const;
  bool has_plugin_info() const { return get_plugin_info_ptr() != nullptr; }
  // Only after has_plugin_info answered true.
  const PluginInfo &get_plugin_info() const { return *get_plugin_info_ptr(); }
  // The processor has a parameter of predefined use note index.
  bool has_note_index_param() const;
  // Plug-ins outside the local user's plug-in rack selection before those
  // in it; otherwise (also without client data) by reference.
  bool operator<(const Plugin &other) const;
  bool display_name_changed() const { return _display_name.did_data_change(); }
  void ext_set_display_name(const std::string &name) { _display_name.set(name); }
  // Undoable "Change Plugin Name".
  void tx_set_display_name(const std::string &name);
  // True for the wrapper's identifiers; computed once per replica object.
  bool is_vst() const;

  bool is_bypassed() const { return _bypass_flag; }
  double get_gain() const { return _gain; }
  double get_dry_wet() const { return _dry_wet; }
  void ext_bypass(bool flag) { _bypass_flag = flag; }
  void ext_set_gain(double gain) { _gain = gain; }
  void ext_set_dry_wet(double dry_wet) { _dry_wet = dry_wet; }
  bool bypass_changed() const { return _bypass_flag.did_value_change(); }
  bool gain_changed() const { return _gain.did_value_change(); }
  bool dry_wet_changed() const { return _dry_wet.did_value_change(); }

  PluginPinConf &use_pin_conf() { return _pin_conf; }
  kiv::vorl::Array<Track> &use_track_arr() { return _track_arr; }
  kiv::vorl::Collection<PatternClass> &use_pattern_class_coll() { return _pattern_class_coll; }
  kiv::vorl::Collection<ClientPluginData> &use_client_plugin_data_coll() { return _client_data_coll; }
  kiv::vorl::TxSessionGuard &use_session_guard() { return _tx_session_guard; }

  // Numbers the visible current tracks from nbr on, advancing it; the track
  // of that number, or null.
  void cache_track_nbr(std::int64_t &nbr);
  Track *get_track_nbr(std::int64_t nbr);
  bool is_record_triggered() const;
  // Takes over the tracks and pattern classes of old (a replacement).
  void ext_replace(Plugin &old);
  // A new track at the end, of units track units for the local user.
  kiv::vorl::Array<Track>::iterator ext_insert_track(double units, bool private_flag);
  // The same just before position.
  kiv::vorl::Array<Track>::iterator ext_insert_track(kiv::vorl::Array<Track>::iterator position, double units,
                                                     bool private_flag);

  // Height in track units over the visible tracks, each with its spacing.
  double get_nbr_track_unit() const;
  // Visible tracks; tracks that are not private.
  std::int64_t get_nbr_track() const;
  std::int64_t get_nbr_track_public() const;

  // Pattern classes: a new MIDI class with its note group keyed by this
  // plug-in; erasing one first erases its instances on this plug-in's tracks.
  kiv::vorl::Collection<PatternClass>::iterator ext_add_pattern_class();
  // A copy of model (of this or another plug-in); a MIDI class's note and
  // MIDI-event groups take this plug-in's identifier.
  kiv::vorl::Collection<PatternClass>::iterator ext_add_pattern_class(const PatternClass &model);
  void ext_erase(kiv::vorl::Collection<PatternClass>::iterator it);

  // Parameters ----------------------------------------------------------------

  std::uint32_t get_nbr_params_global() const { return _params_global.size() / sizeof(ParamChunk); }
  const kiv::vorl::Blob &get_params_global_blob() const { return _params_global; }
  // MAIN: the chunk's value whatever its flag (0.0 for an index outside the
  // chunks); DRYWET: bypass (1.0 or 0.0), dry/wet, gain; else 0.0.
  double get_param(PluginScope scope, std::int32_t index) const;
  // MAIN: the chunk with the value and the override flag, as one partial
  // change of the blob; an index outside the chunks changes nothing.
  // DRYWET: bypass exactly when the value is 1.0, dry/wet, gain.
  void ext_set_param(PluginScope scope, std::int32_t index, double value);
  void ext_edit_param(PluginScope, std::int32_t, bool) {}
  // Undoable "Change Parameter Value".
  void tx_set_param(PluginScope scope, std::int32_t index, double value);
  // The processor's own values, without the override flag: the chunks grow
  // to the largest MAIN index; indices from MAX_PARAM_INDEX on, or negative,
  // are refused with a log.
  void ext_init_params(const ParamDescList &list);
  // Appends every MAIN chunk, then the three DRYWET controls.
  void get(ParamDescList &list) const;
  // Sets the listed values with the override flag; one entry travels as a
  // 16-byte partial change.
  void ext_set(const ParamDescList &list);
  // Clears every override flag.
  void ext_reset_params_global();
  bool params_global_changed() const { return _params_global.did_data_change(); }
  bool param_changed(PluginScope scope, std::int32_t index) const;

  // The parameter gesture: one undoable step "Change Plugin Parameters".
  bool start_session();
  bool is_session_started() const { return _tx_session_guard.is_started(); }
  void session_set_param(PluginScope scope, std::int32_t index, double value);
  void commit_session();
  void revert_session();

  // State -------------------------------------------------------------------

  // Writes the nodes whose flags AND mask equal value into blob, as a whole.
  static void ext_set_state(kiv::vorl::Blob &blob, const StateNode *first, int mask, int value);
  // The shared nodes (private bit clear) into "_state".
  void ext_set_state(const StateNode *first) { ext_set_state(_state, first, STATE_NODE_PRIVATE, 0); }
  // The nodes of a state blob, pointing into data (valid while it stays);
  // none when the bytes end early or a count or size exceeds them.
  static void get_state_nodes(std::vector<StateNode> &nodes, const std::uint8_t *data, std::uint32_t size);
  static void get_state_nodes(std::vector<StateNode> &nodes, const kiv::vorl::Blob &blob) {
    get_state_nodes(nodes, blob.get().data(), blob.size());
  }
  void get_state_nodes(std::vector<StateNode> &nodes) const { get_state_nodes(nodes, _state); }
  const kiv::vorl::Blob &get_public_state() const { return _state; }
  bool public_state_changed() const { return _state.did_data_change(); }
  // The local user has a record of this plug-in.
  bool has_private_state() const { return use_self_client_data() != nullptr; }
  // The record's state, else the shared one.
  const kiv::vorl::Blob &get_private_state() const;

  // Per-user settings: each reads the local user's record, or the default
  // while there is none; each change creates the record first. A replica
  // never writes another user's record.

  // The local user's record, or null. Cached by reference: it never dangles.
  ClientPluginData *use_self_client_data() const;
  bool is_enabled() const;
  void ext_enable(bool flag) { ext_use_self_client_data()._enabled_flag = flag; }
  // Undoable "Enable Plugin" / "Disable Plugin".
  void tx_enable(bool flag);
  void tx_toggle_enable() { tx_enable(!is_enabled()); }
  bool is_raw_cc_record_enabled() const;
  void ext_enable_raw_cc_record(bool flag) { ext_use_self_client_data()._record_raw_cc_flag = flag; }
  // Undoable "Enable Plugin Raw CC Record" / "Disable Plugin Raw CC Record".
  void tx_enable_raw_cc_record(bool flag);
  void tx_toggle_enable_raw_cc_record() { tx_enable_raw_cc_record(!is_raw_cc_record_enabled()); }
  ClientPluginData::Monitoring get_monitoring() const;
  void ext_set_monitoring(ClientPluginData::Monitoring value) { ext_use_self_client_data()._monitoring = value; }
  // Undoable "Change Monitoring".
  void tx_set_monitoring(ClientPluginData::Monitoring value);
  VirtualMidiPort::Type get_virtual_midi_port_type() const;
  void ext_set_all_midi_devices();
  void ext_set_no_midi_device();
  void ext_set_midi_device(const MidiDevice &device);
  // Undoable "Change Midi Port" (all devices or one) / "Remove Midi Port".
  void tx_set_all_midi_devices();
  void tx_set_no_midi_device();
  void tx_set_midi_device(const MidiDevice &device);
  // The local device the user's port names, or null (VirtualMidiPort).
  const MidiDevice *get_midi_device_ptr() const;
  // The user's port changed type or device in the change observed, or the
  // record holding it was made by it.
  bool virtual_midi_port_changed() const;
  // The user's current event of this plug-in, or null.
  TemporalEvent *get_current_event_ptr() const;
  // Takes only a note, a MIDI event or an automation point of this plug-in.
  void ext_update_current_event(const TemporalEvent &event);
  // Shared but not undoable.
  void tx_update_current_event(const TemporalEvent &event);
  void tx_clear_current_event();
  // After a change: the local record found again when the records changed,
  // then every track's (all states). Nothing when the plug-in is untouched.
  void update_client_data_cache() { do_update_client_data_cache(); }

protected:
  virtual void do_update_client_data_cache();

public:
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

  // Factory presets of this plug-in's processor, in table order (empty for a
  // processor without presets).
  const PresetList &get_factory_preset_list() const;
  // The preset whose values equal every chunk's value exactly, flags aside
  // (the counts equal too); empty when none.
  std::string get_factory_preset_name() const;

  // Signals -------------------------------------------------------------------

  void signal_loaded();
  void signal_loading_error();
  // Channel counts per input and output pin.
  void signal_wrong_configuration(const std::vector<std::int64_t> &in, const std::vector<std::int64_t> &out);
  // A note already playing here is stopped first; stopping a note not
  // playing sends nothing. Notes are told apart by number alone.
  void signal_play_note(std::int32_t note, std::int32_t velocity, std::int32_t channel);
  void signal_stop_note(std::int32_t note, std::int32_t channel);
  // window: the X11 window id, 0 for none.
  void signal_open_gui(std::int64_t window);
  void signal_close_gui();
  void signal_state_changed();
  void signal_state_relaxed();
  void signal_params_details_req();
  void signal_param_details_req(PluginScope scope, std::int32_t index);
  void signal_tx_set_param_value(PluginScope scope, std::int32_t index, const std::string &text);
  void signal_param_conv_value_req(PluginScope scope, std::int32_t index, double value);
  void signal_param_conv_value_req(PluginScope scope, std::int32_t index, const std::set<double> &values);
  void signal_param_conv_value(PluginScope scope, std::int32_t index, const ParamConvInfo &info);
  void signal_param_conv_value(PluginScope scope, std::int32_t index, const std::list<ParamConvInfo> &list);
  void signal_save_preset();

private:
  mutable const PluginInfo *_plugin_info_ptr = nullptr;

  static const DspIdPresetsMap &use_factory_presets();
  static void init_factory_presets_comp(PresetList &list);
  static void init_factory_presets_eq(PresetList &list);
  static void init_factory_presets_vocoder(PresetList &list);
  void send(Signal signal, const kiv::mem::SharedPtr<std::vector<std::uint8_t>> &data_sptr) const;
  // A recorded session on the plug-in's guard for the root's scribe; false
  // when none can start.
  bool start_recorded();
  void set_scribe_metadata(const std::string &label);
  // The chunks in memory (whole chunks only).
  std::vector<ParamChunk> read_chunks() const;
  void write_chunks(const std::vector<ParamChunk> &chunks);
  void set_drywet(std::int32_t index, double value);

  ClientPluginData &ext_use_self_client_data();
  // One recorded session around edit, labelled.
  void recorded(const char *label, const std::function<void()> &edit);

  kiv::vorl::TxSessionGuard _tx_session_guard;
  mutable std::int64_t _self_client_data_ref = 0;
  // Notes this replica started and has not stopped.
  std::set<std::int32_t> _played_note_info_set;
  mutable bool _vst_inited_flag = false;
  mutable bool _vst_flag = false;
};

} // namespace kiv::tessor::model
