#pragma once

#include "kiv/tessor/model/ClientRackData.h"
#include "kiv/tessor/model/ConnectionPlugin.h"
#include "kiv/tessor/model/PinConfInfo.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/PluginCreateInfo.h"
#include "kiv/tessor/model/Range.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/Send.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

#include <array>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace kiv::gesk {
class ParamTplVol;
} // namespace kiv::gesk

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class ConnectionRack;
class ParamInfo;
class SampleInfo;
class RackAux;

// One channel strip: its plug-in chain, connections, sends, bounced
// sample, place in the rack view and one record per user.
class Rack : public kiv::vorl::Object {
public:
  using PluginIterator = kiv::vorl::Array<Plugin>::iterator;
  using PluginConstIterator = kiv::vorl::Array<Plugin>::const_iterator;
  using ConnectionIterator = kiv::vorl::Collection<ConnectionPlugin>::iterator;
  using SendIterator = kiv::vorl::Array<Send>::iterator;
  using ConnectionPluginPtrList = std::list<ConnectionPlugin *>;
  using PinArr = std::vector<std::int64_t>;

  // Signal numbers; rack signals reach this program's replicas only.
  enum Signal : std::uint32_t {
    Signal_BOUNCE_DONE = 0, // the bounce file's path
    Signal_ADD_SAMPLE = 1,
    Signal_FREEZE_VALIDITY_CHANGED = 2,
    Signal_RESET_VU_CLIP = 3,
  };
  enum PanType : int {
    PanType_BAL = 0,
    PanType_PAN_L = 1,
    PanType_PAN_R = 2,
    PanType_NBR_ELT = 3,
  };

  // A closed range of position deltas.
  using Range = kiv::tessor::model::Range<std::int64_t>;

  // Finds the connections between two plug-ins on two given pins.
  class PredicateCnx {
  public:
    PredicateCnx(const Plugin &src, std::int64_t src_pin, const Plugin &dst, std::int64_t dst_pin)
        : _src_plugin(src), _dst_plugin(dst), _src_pin_nbr(src_pin), _dst_pin_nbr(dst_pin) {}
    bool equal(const ConnectionPlugin &cnx) const;
    bool operator()(const ConnectionPlugin &cnx) const { return equal(cnx); }

    const Plugin &_src_plugin;
    const Plugin &_dst_plugin;
    std::int64_t _src_pin_nbr;
    std::int64_t _dst_pin_nbr;
  };

  // The two built-in mixing processors that carry a rack's volume.
  static constexpr const char *GAIN_DSP_ID = "Dranvek#Genkiv.Gain.dsp";
  static constexpr const char *MIXST_DSP_ID = "Dranvek#Genkiv.MixSt.dsp";
  static constexpr const char *TAPE_DSP_ID = "Dranvek#KivTessorAudioTape";
  // Position deltas of a drag never exceed it.
  static constexpr std::int64_t POSITION_DELTA_MAX = 10000;

  explicit Rack(kiv::vorl::DocumentBase &document);
  ~Rack() override;
  Rack(const Rack &) = delete;
  Rack &operator=(const Rack &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::TxSessionGuard &use_session_guard() { return _tx_session_guard; }
  // Exactly a plain rack (not a master, aux or audio output).
  bool is_base_rack() const;

  // Name, position, bounce, freeze ------------------------------------------

  std::string get_display_name() const { return _display_name.to_string(); }
  bool display_name_changed() const { return _display_name.did_data_change(); }
  void ext_set_display_name(const std::string &name) { _display_name.set(name); }
  // Undoable "Change Rack Name".
  void tx_set_display_name(const std::string &name);
  std::int64_t get_position_x() const { return _position_x; }
  std::int64_t get_position_y() const { return _position_y; }
  bool position_changed() const { return _position_x.did_value_change() || _position_y.did_value_change(); }
  void ext_set_position(std::int64_t x, std::int64_t y);
  // Undoable "Move Rack Position".
  void tx_set_position(int x, int y);
  // Null when the reference names nothing or no sample.
  Sample *get_sample_ptr() const;
  Sample *get_old_sample_ptr() const;
  bool sample_changed() const { return _sample_ref.did_ref_change(); }
  void ext_set_sample(const Sample *sample) { _sample_ref = sample; }
  // Undoable "Bounce".
  void tx_set_sample(const Sample &sample);
  // Local to the replica: the bounce matches the chain.
  bool is_freeze_valid() const { return _freeze_valid_flag; }
  void validate_freeze() { _freeze_valid_flag = true; }
  void invalidate_freeze() { _freeze_valid_flag = false; }
  // A change of the volume plug-in leaves the bounce valid.
  void invalidate_freeze(const Plugin &plugin);
  // Clamps a drag's delta so the rack stays at 0 or more.
  void intersect_position_x_delta_range(Range &range) const;
  void intersect_position_y_delta_range(Range &range) const;
  // Index among the racks of exactly this class in the parent array.
  int get_order_in_section() const;
  // Masters last, else by order in the parent array.
  static bool display_cmp(const Rack *a, const Rack *b);
  // Racks outside the local user's plug-in rack selection before those in
  // it; otherwise (also without client data) by reference.
  bool operator<(const Rack &other) const;
  // The natural gain as a volume value (0 when the description refuses it).
  double conv_val_nat_to_norm(double nat) const;

  // Signals (local only; they change nothing) --------------------------------

  void signal_bounce_done(const std::string &path);
  void signal_freeze_validity_changed();
  void signal_reset_vu_clip();
  static std::string get_signal_bounce_done(const kiv::vorl::DataMaster &data);
  // A finished freeze to import again (rack signal 1); the reader is false
  // for a cut or lying payload.
  void signal_add_sample(const SampleInfo &info);
  static bool get_signal_add_sample(SampleInfo &info, const kiv::vorl::DataMaster &data);

  // Chain lookups ------------------------------------------------------------

  kiv::vorl::Array<Plugin> &use_plugin_arr() { return _plugin_arr; }
  // In the running change: the first (last) plug-in came, went or moved, or
  // the chain is empty; the last one's pins changed. The views redraw the
  // rack's input (output) pins on them.
  bool front_changed() const;
  bool back_changed() const;
  Plugin &front(kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) { return _plugin_arr.front(mask); }
  Plugin &back(kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) { return _plugin_arr.back(mask); }
  PluginIterator find(const Plugin &plugin, kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) {
    return _plugin_arr.find(plugin, mask);
  }
  PluginConstIterator find(const Plugin &plugin, kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) const {
    return _plugin_arr.find(plugin, mask);
  }

  // Insertion rules: a plug-in with conf (or one of info's, or an existing
  // plug-in being moved) may go before position (or replace the one there).
  bool can_insert(const PinConfInfo &conf, PluginIterator position);
  bool can_replace(const PinConfInfo &conf, PluginIterator position);
  bool can_insert(const PluginInfo &info, PluginIterator position);
  bool can_replace(const PluginInfo &info, PluginIterator position);
  bool can_insert(const Plugin &plugin, PluginIterator position);
  bool can_replace(const Plugin &plugin, PluginIterator position);

  // Chain edits (inside the caller's session); none makes connections of
  // its own but ext_insert_volume_cnx and ext_move.
  PluginIterator ext_insert_auto(PluginIterator position, const PluginCreateInfo &info);
  // A copy of plugin without its hidden tracks.
  PluginIterator ext_insert(PluginIterator position, const Plugin &plugin);
  PluginIterator ext_insert_volume_cnx(const PinArr &pins);
  void ext_erase(PluginIterator position);
  PluginIterator ext_move(PluginIterator position, Rack &source, PluginIterator source_position);

  // Connections ----------------------------------------------------------------

  ConnectionIterator ext_insert(PluginIterator src, std::int64_t src_pin, PluginIterator dst, std::int64_t dst_pin);
  void ext_erase(ConnectionIterator position);
  // Every current connection from source to destination, whatever its pins.
  void ext_erase(const Plugin &source, const Plugin &destination);
  void collect_out_connections(ConnectionPluginPtrList &list, const Plugin &plugin,
                               kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  void collect_out_connections(ConnectionPluginPtrList &list, const Plugin &plugin, std::int64_t pin,
                               kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  void collect_in_connections(ConnectionPluginPtrList &list, const Plugin &plugin,
                              kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  void collect_in_connections(ConnectionPluginPtrList &list, const Plugin &plugin, std::int64_t pin,
                              kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  void collect_connections(ConnectionPluginPtrList &list, const Plugin &plugin,
                           kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  // P just inserted at position: joins it to its neighbours pin for pin.
  void ext_update_internal_cnx_insert(PluginIterator position);
  // P about to go: joins its neighbours pin for pin.
  void ext_update_internal_cnx_erase(PluginIterator position);
  // Drops connections whose ends no longer resolve.
  void ext_update_internal_cnx_dandling();
  // A mixing plug-in ending the chain gets a stereo pin per feeding pin.
  void ext_update_mixst_conf_and_cnx();

  // Queries over the chain ---------------------------------------------------

  double get_nbr_track_unit() const;
  std::int64_t get_nbr_track() const;
  std::int64_t get_nbr_track_public() const;
  int count_plugins(const std::string &dsp_identifier) const;
  // Numbers the tracks of the chain from nbr on, advancing it.
  void cache_track_nbr(std::int64_t &nbr);
  Track *get_track_nbr(std::int64_t nbr);
  bool is_record_triggered() const;
  // The rack's connection to the master's pin 0 from its pin 0, or null.
  ConnectionRack *get_connection_master_ptr();
  bool is_connected_to_master() { return get_connection_master_ptr() != nullptr; }
  // Adds or removes that connection, as the root's own step.
  void tx_toggle_connect_to_master();
  // Removes every rack connection at either end of this rack.
  void ext_clear_connections();
  void ext_remove_input_pin_all_clients();
  // The local record of the running change, refreshed from the collection,
  // then every plug-in's (chain and post chain, all states).
  void update_client_data_cache();

  // Sends and per-user records -----------------------------------------------

  kiv::vorl::Array<Send> &use_send_arr() { return _send_arr; }
  SendIterator ext_create_send(const RackAux &aux, std::int64_t pin);
  void ext_erase(SendIterator position) { _send_arr.erase(position); }
  // Undoable "Create New Send"; the end when no session starts.
  SendIterator tx_create_send(const RackAux &aux, std::int64_t pin);
  // Undoable "Create New Send": a new aux right after this rack and a send
  // to it; the end when no session starts.
  SendIterator tx_create_send_and_aux();
  // Undoable "Create New Send": a new aux right after this rack, fed by send.
  void tx_create_aux(Send &send);
  // Undoable "Remove Send".
  void tx_erase(SendIterator position);

  kiv::vorl::Collection<ClientRackData> &use_client_rack_data_coll() { return _client_data_coll; }
  // The local user's record, or null; cached by reference.
  ClientRackData *use_self_client_data() const;
  // The local user's record, made when missing (inside a session).
  ClientRackData &ext_use_self_client_data();
  bool is_mute() const;
  bool is_solo() const;
  // Shown shrunk for the local user, and the scale of its tracks then.
  bool is_shrink() const;
  double get_shrink_factor() const;
  bool is_sample_enabled() const;
  // In the running change, the local user's flag; without a local record,
  // whether any user's record came, went or changed.
  bool mute_changed() const;
  bool solo_changed() const;
  bool shrink_changed() const;
  bool enable_sample_changed() const;
  bool voicing_changed() const { return solo_changed() || mute_changed(); }
  void ext_mute(bool flag) { ext_use_self_client_data()._mute_flag = flag; }
  void ext_solo(bool flag) { ext_use_self_client_data()._solo_flag = flag; }
  void ext_shrink(bool flag);
  // Enabling the bounce disarms every track but the volume plug-in's.
  void ext_enable_sample(bool flag);
  // Undoable "Mute Rack" / "Unmute Rack" and so on.
  void tx_mute(bool flag);
  void tx_solo(bool flag);
  void tx_shrink(bool flag);
  void tx_enable_sample(bool flag);
  void tx_toggle_mute() { tx_mute(!is_mute()); }
  void tx_toggle_solo() { tx_solo(!is_solo()); }
  void tx_toggle_shrink() { tx_shrink(!is_shrink()); }
  void tx_toggle_sample() { tx_enable_sample(!is_sample_enabled()); }

  // Volume and pan -----------------------------------------------------------

  static int to_pan_param_index(PanType type);
  bool has_vol_norm() const;
  bool has_pan_norm() const;
  bool is_vol_norm(const Plugin &plugin) const;
  // The chain must not be empty.
  Plugin &use_vol_plugin() { return _plugin_arr.back(kiv::vorl::FindMask_CUR); }
  const Plugin &use_vol_plugin() const { return _plugin_arr.back(kiv::vorl::FindMask_CUR); }
  double get_vol_norm() const;
  bool vol_norm_changed() const;
  void ext_set_vol_norm(double value);
  bool is_pan_mode_balance() const;
  bool is_pan_mid_side() const;
  bool pan_type_changed() const;
  bool pan_norm_changed(PanType type) const;
  // The mixing processor's description of that pan's parameter, or null.
  const ParamInfo *get_pan_info_ptr(PanType type) const;
  double get_pan_norm(PanType type) const;
  void ext_set_pan_norm(PanType type, double value_norm);
  // Undoable "Set Rack Gain", "Set Balance", "Set Pan Left", "Set Pan Right",
  // "Set Pan to Balance Mode" / "Dual Mode", "Set Pan to Mid-Side" /
  // "Left-Right"; nothing without the processor.
  void tx_set_vol_norm(double value);
  void tx_set_pan_norm(PanType type, double value_norm);
  void tx_set_pan_mode_balance(bool flag);
  void tx_set_pan_mid_side(bool flag);
  // A fader or knob drag: one step "Change Rack Volume".
  bool start_session();
  void session_set_vol_norm(double value);
  void session_set_pan_norm(PanType type, double value_norm);
  void commit_session();
  void revert_session();

  kiv::vorl::Blob _display_name;
  kiv::vorl::Array<Plugin> _plugin_arr;
  kiv::vorl::Array<Plugin> _post_plugin_arr;
  kiv::vorl::Collection<ConnectionPlugin> _connection_coll;
  kiv::vorl::Array<Send> _send_arr;
  kiv::vorl::ObjectRef<Sample> _sample_ref;
  kiv::vorl::Int64 _position_x;
  kiv::vorl::Int64 _position_y;
  kiv::vorl::Collection<ClientRackData> _client_data_coll;

private:
  bool start_recorded();
  // A new aux rack just after this one in the root's array, or null.
  RackAux *ext_add_aux_after();
  void set_scribe_metadata(const std::string &label);
  void send_local(Signal signal, const std::vector<std::uint8_t> &payload);
  // The plug-in's current position and its current neighbours.
  PluginIterator prev_cur(PluginIterator position);
  PluginIterator next_cur(PluginIterator position);
  void connect(Plugin &src, std::int64_t src_pin, Plugin &dst, std::int64_t dst_pin);
  const Plugin *last_cur() const;
  bool last_is(const char *dsp_identifier) const;

  mutable std::int64_t _self_client_data_ref = 0;
  bool _freeze_valid_flag = false;
  kiv::vorl::TxSessionGuard _tx_session_guard;
  std::unique_ptr<kiv::gesk::ParamTplVol> _param_tpl_vol_aptr;
  mutable std::array<const ParamInfo *, PanType_NBR_ELT> _pan_info_ptr_arr{};
};

} // namespace kiv::tessor::model
