#pragma once

#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/tessor/model/ClientAudioMidiData.h"
#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/ConnectionRack.h"
#include "kiv/tessor/model/PluginCreateInfo.h"
#include "kiv/tessor/model/PluginInfoRepository.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/RootRecords.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/Signature.h"
#include "kiv/tessor/model/Tempo.h"
#include "kiv/vorl/collab/Scribable.h"
#include "kiv/vorl/collab/Scribe.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kiv::lurn {
class TempoList;
class TimeSigList;
} // namespace kiv::lurn

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class BounceDoneInfo;
class BounceInfo;
class Master;
class PatternClass;
class RackAudioOutput;
class SampleInfo;
class SampleAddInfo;
class SampleStretchInfo;
class RecordingInfo;
class Tape;
class Track;
class PatternInstance;

// The root of the project document: every user's client data and audio and
// MIDI record, the tempo and signature lists, the racks and their
// connections, the samples. It also keeps the local user's undo history
// (pages reach the thread-0 replica's root) and runs the root's own
// transactions. Used on the thread of its replica.
class Root : public kiv::vorl::Object, public kiv::vorl::Scribable {
public:
  // The document format, reported for every document of this schema.
  static constexpr const char *FORMAT_VERSION = "KivTessor.Beta.Rev71280";
  // Tempo where the timeline holds none, in beats per minute.
  static constexpr double DEFAULT_TEMPO = 120.0;

  using ClientDataIterator = kiv::vorl::Collection<ClientData>::iterator;
  using ClientAudioMidiDataIterator = kiv::vorl::Collection<ClientAudioMidiData>::iterator;
  using TempoIterator = kiv::vorl::Collection<Tempo>::iterator;
  using SignatureIterator = kiv::vorl::Collection<Signature>::iterator;
  using PatternClassPtrList = std::list<PatternClass *>;
  // The records of the root's signals (RootRecords.h).
  using SnapshotData = root::SnapshotData;
  using SnapshotDataList = root::SnapshotDataList;
  using SignData = root::SignData;
  using SigMeterKey = root::SigMeterKey;
  using SigMeterVal = root::SigMeterVal;
  using MidiEvent = root::MidiEvent;
  using AudioEngineRTInfo = root::AudioEngineRTInfo;

  // Signal numbers: local signals (to every replica of this program) up to
  // 30, server signals above SERVER_MIN_VAL.
  enum Signal : std::uint32_t {
    Signal_INIT_GUI = 0,
    Signal_INIT_AUDIO_MIDI = 1,
    Signal_OPEN_PREFERENCES_DIALOG = 2,
    Signal_SAVE_AUDIO_CONFIG = 3,
    Signal_RESCAN_VST = 4,
    Signal_NEW_AVAILABLE_PLUGINS = 5, // first byte: a SignalSub
    Signal_NEW_RECORDING = 6,
    Signal_BOUNCE = 7,
    Signal_BOUNCE_DONE = 8,
    Signal_OPEN_INSPECTOR = 9,
    Signal_CREATE_PLUGIN = 10,
    Signal_CREATE_PLUGIN_DONE = 11,
    Signal_DISPLAY_CONFIG_CHANGED = 12,
    Signal_EDIT_CONFIG_CHANGED = 13,
    Signal_ADD_SAMPLES = 14,
    Signal_ADD_SNAPSHOT = 15,
    Signal_UPDATE_SNAPSHOT_LIST = 16,
    Signal_CRASH_AUDIO_ENGINE = 17,
    Signal_TOGGLE_SOUNDCLOUD_CONTROL = 18,
    Signal_SOUNDCLOUD_AUTH = 19,
    Signal_AUDIO_ENGINE_RT_INFO = 20,
    Signal_AUDIO_ENGINE_DESC_LIST = 21,
    Signal_SHOW_GUEST = 22,
    Signal_RECORD_CONFIG = 23,
    Signal_STRETCH_SAMPLES = 24,
    Signal_PLUGIN_LOADING = 25,
    Signal_PLUGIN_LOADED = 26,
    Signal_ALL_PLUGINS_LOADED = 27,
    Signal_BLOB_DL_INC = 28, // +1 a download added, -1 one done
    Signal_BLOB_UL_INC = 29, // the count added, -1 one done
    Signal_GUEST_UI_EVENT = 30,
    Signal_SERVER_MIN_VAL = 999, // no signal: the border
    Signal_SERVER_SIGN_PUT = 1000,
    Signal_SERVER_SIGN_GET = 1001,
    Signal_SERVER_MAKE_SNAPSHOT = 1002,
    Signal_SERVER_LIST_SNAPSHOT = 1003,
    Signal_SERVER_PREVIEW_SNAPSHOT = 1004,
    Signal_SERVER_RESTORE_SNAPSHOT = 1005,
  };
  enum PrefDialogTab : std::uint8_t {
    PrefDialogTab_AUDIO = 0,
    PrefDialogTab_MIDI = 1,
    PrefDialogTab_RECORD = 2,
    PrefDialogTab_VST = 3,
    PrefDialogTab_DISPLAY = 4,
  };
  // Sub-type of the catalogue signal, its first byte.
  using SignalSub = PluginInfoRepository::SignalSub;

  explicit Root(kiv::vorl::DocumentBase &document);
  ~Root() override;
  Root(const Root &) = delete;
  Root &operator=(const Root &) = delete;
  // Declares the class with the registries as the document root; only the
  // schema driver calls it.
  static void declare();

  kiv::vorl::Scribe &use_scribe() { return _scribe; }
  kiv::vorl::TxSessionGuard &use_session_guard() { return _tx_session_guard; }

  // Client data -------------------------------------------------------------

  // The local user's client data, or null while there is none.
  ClientData *use_self_client_data();
  // The local user's audio and MIDI record, or null; with several, the last.
  ClientAudioMidiData *get_self_client_audio_midi_data_ptr();
  // Inside an open transaction: the local user's client data, made when
  // missing (user name, level 0, normal scales 30 and 24, detailed 90 and
  // 96); a new one shows the tempo track when there are two tempos or more.
  ClientDataIterator ext_add_client_data();
  ClientAudioMidiDataIterator ext_add_client_audio_midi_data();

  // Undo --------------------------------------------------------------------

  // The undo label ("main") and the local user's selections ("selection")
  // of the transaction being recorded.
  void set_scribe_metadata(const std::string &label);
  // For the objects below a root that record their own edits: opens a
  // recorded session on their guard under the root above obj (false without
  // a root or when none can start), and labels the step through that root.
  static bool start_recorded_below(const kiv::vorl::Object &obj, kiv::vorl::TxSessionGuard &guard);
  static void set_scribe_metadata_below(const kiv::vorl::Object &obj, const std::string &label);
  // Takes back the local user's last recorded transaction: 0, or the
  // scribe's code (Err_UNDO_EMPTY_STACK) with both outputs left as they
  // were. The label and selection texts of the step come back.
  int undo(std::string &annotation, std::string &selection);
  int redo(std::string &annotation, std::string &selection);
  // The label of the step the next undo (redo) would take; unchanged when
  // there is none.
  void get_undo_annotation(std::string &annotation) const;
  void get_redo_annotation(std::string &annotation) const;

  // Pattern class names -----------------------------------------------------

  void ext_set_name(const PatternClassPtrList &pattern_class_list, const std::string &name);
  // One undoable step, "Change Pattern Name" for one class, else "Change
  // Patterns Name".
  void tx_set_name(const PatternClassPtrList &pattern_class_list, const std::string &name);

  // Tempo and signature -----------------------------------------------------

  kiv::vorl::Collection<Tempo> &use_tempo_coll() { return _tempo_coll; }
  kiv::vorl::Collection<Signature> &use_signature_coll() { return _signature_coll; }
  TempoIterator ext_add_tempo(double position, double tempo);
  TempoIterator ext_add_tempo(const Tempo &tempo);
  SignatureIterator ext_add_signature(double position, std::int64_t numerator, std::int64_t denominator);
  SignatureIterator ext_add_signature(const Signature &signature);
  void ext_erase(TempoIterator it);
  void ext_erase(SignatureIterator it);
  // Undoable "Add Tempo" / "Add Signature"; the end of the collection when
  // no session can start.
  TempoIterator tx_add_tempo(double position, double tempo);
  SignatureIterator tx_add_signature(double position, std::int64_t numerator, std::int64_t denominator);

  // The event in force at a position (the last at or before it), or null.
  Tempo *use_tempo_at_position(double position);
  // Beats per minute in force; a negative position counts as 0; 120 when
  // none applies.
  double get_tempo_at_position(double position);
  Signature *use_signature_at_position(double position);
  // 0 and 4/4 when none applies.
  void get_signature_at_position(double &sig_position, std::int64_t &numerator, std::int64_t &denominator,
                                 double position);
  // The largest denominator, at least 4.
  int get_max_signature_denominator();
  // The engine's tempo list: every tempo not removed by the transaction just
  // run, in position order.
  void build_tempo_list(kiv::lurn::TempoList &tempo_list);
  // The engine's time-signature list, counted in bars: one entry per entry
  // of the signature map, shadow bars included.
  void build_time_sig_list(kiv::lurn::TimeSigList &sig_list);
  // The linear time map at the local sample rate (44100 Hz until the local
  // audio configuration carries one), or at sample_freq (0: 44100 Hz).
  void build_silt(kiv::lurn::SeqInfoLinearTime &silt);
  void build_silt(kiv::lurn::SeqInfoLinearTime &silt, double sample_freq);
  void invalidate_silt() { _silt_need_update_flag = true; }
  // The cached map, rebuilt first when stale.
  const kiv::lurn::SeqInfoLinearTime &get_silt();

  // Sample rate where nothing else gives one, in Hz.
  static constexpr double DEFAULT_SAMPLE_FREQ = 44100.0;

  // Signals -------------------------------------------------------------------
  // Local ones reach this program's replicas (the sender's included), server
  // ones the collaboration server only. A root whose document is no client
  // sends nothing (logged).

  void signal_init_gui();
  void signal_init_audio_midi();
  void signal_open_preferences_dialog(PrefDialogTab tab);
  void signal_save_audio_config();
  void signal_rescan_vst();
  // The plug-ins the engine's scan found (sub-type ADD_NEW).
  void signal_new_available_plugins(const std::list<PluginInfo> &infos);
  // A plug-in known under a second identifier (sub-type ALIAS).
  void signal_plugin_alias(const std::string &id, const std::string &alias);
  void signal_open_inspector();
  void signal_create_done(std::int32_t tx_id);
  void signal_display_config_changed();
  void signal_edit_config_changed();
  void signal_add_snapshot();
  void signal_update_snapshot_list();
  void signal_crash_audio_engine();
  void signal_toggle_soundcloud_control();
  void signal_soundcloud_auth();
  void signal_show_guest(bool flag);
  void signal_plugin_loading(const std::string &id, std::uint32_t number, std::uint32_t count);
  void signal_plugin_loaded(const std::string &id, std::uint32_t number, std::uint32_t count);
  void signal_all_plugins_loaded();
  void signal_blob_dl_add_task();
  void signal_blob_dl_remove_task();
  void signal_blob_ul_add_task(std::uint32_t count);
  void signal_blob_ul_remove_task();
  void signal_guest_ui_event(const std::vector<std::uint8_t> &events);
  // Keys in ascending byte order.
  void signal_server_sign_put(const std::set<std::string> &keys);
  void signal_server_sign_get(const std::set<std::string> &keys);
  void signal_server_make_snapshot(const std::string &description, const std::vector<std::uint8_t> &screenshot,
                                   const std::vector<std::uint8_t> &preview);
  void signal_server_list_snapshot();
  void signal_server_preview_snapshot(const std::string &timestamp);
  void signal_server_restore_snapshot(const std::string &timestamp);
  // The engine's real-time report; true when the document client took it.
  bool signal_audio_engine_rt_info(const AudioEngineRTInfo &info);

  // Work orders and results between the main program and the engine
  // (RootExchangeSignals.cpp): 6 the recorded takes, 7 a render order (it
  // carries credentials: local only, never logged), 8 the render's result,
  // 14 samples to add. Lists go as a uint32 count and the records.
  void signal_new_recording(const std::list<RecordingInfo> &infos);
  void signal_bounce(const BounceInfo &info);
  void signal_bounce_done(const BounceDoneInfo &info);
  void signal_add_samples(const std::list<SampleAddInfo> &infos);
  // 23: the recording options for the engine.
  void signal_record_config(const RecordConfig &config);
  // Their decoders: false, the output untouched and one line logged, for a
  // payload that ends early or has bytes left over.
  static bool get_signal_new_recording(std::list<RecordingInfo> &infos, const kiv::vorl::DataMaster &data);
  static bool get_signal_bounce(BounceInfo &info, const kiv::vorl::DataMaster &data);
  static bool get_signal_bounce_done(BounceDoneInfo &info, const kiv::vorl::DataMaster &data);
  static bool get_signal_add_samples(std::list<SampleAddInfo> &infos, const kiv::vorl::DataMaster &data);
  static bool get_signal_record_config(RecordConfig &config, const kiv::vorl::DataMaster &data);

  // Decoders of received payloads: they append what they read; a short or
  // lying payload yields what was whole before it.
  static void get_signal_server_sign_data(std::list<SignData> &list, const kiv::vorl::DataMaster &data);
  // The answer to 1003, read into list.
  static void get_signal_server_list_snapshot(SnapshotDataList &list, const kiv::vorl::DataMaster &data);
  // The answer to 1004: a text, then a byte block that replaces screenshot
  // (left empty when the block is cut short).
  static void get_signal_server_preview_snapshot(std::string &timestamp, std::vector<std::uint8_t> &screenshot,
                                                 const kiv::vorl::DataMaster &data);
  static void get_signal_audio_engine_rt_info(AudioEngineRTInfo &info, const kiv::vorl::DataMaster &data);

  // Racks ----------------------------------------------------------------------

  using RackIterator = kiv::vorl::Array<Rack>::iterator;
  using ConnectionIterator = kiv::vorl::Collection<ConnectionRack>::iterator;
  using ConnectionRackPtrList = std::list<ConnectionRack *>;

  // A new project: the audio-output rack, then the master joined to it,
  // tempo 120 and 4/4 at 0.
  void ext_init();
  // The rack of that kind, cached by reference once found (the last of the
  // kind in array order); null when there is none.
  RackAudioOutput *use_audio_output_rack();
  Master *use_master_rack();

  RackIterator find(const Rack &rack, kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) {
    return _rack_arr.find(rack, mask);
  }
  ConnectionIterator find(const ConnectionRack &cnx, kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) {
    return _connection_coll.find(cnx, mask);
  }
  // The first connection between the racks; a pin of -1 matches any pin.
  ConnectionIterator find(const Rack &src, const Rack &dst, kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  ConnectionIterator find(const Rack &src, std::int64_t src_pin, const Rack &dst, std::int64_t dst_pin,
                          kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  RackIterator find_rack_for_plugin(const Plugin &plugin, kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  // The plug-in of the rack named by the order's _plugin_ref, or the end.
  Rack::PluginIterator find_plugin(const PluginCreateInfo &info, Rack &rack);
  Rack *find_rack(const Sample &sample);

  double get_nbr_track_unit() const;
  // Without the audio-output rack's tracks.
  std::int64_t get_nbr_track();
  // Numbers every visible track in display order from 0; nbr ends at the
  // count.
  void cache_track_nbr(std::int64_t &nbr);
  // Null for a negative number or one no track holds.
  Track *get_track_nbr(std::int64_t nbr);
  unsigned get_max_rack_visible_plugin_count() const;
  unsigned get_max_rack_send_count() const;
  bool is_record_triggered() const;
  bool has_plugin_display_name(const std::string &name) const;
  // Lets every rack refresh its local records after a change below.
  void update_client_data_cache();

  RackIterator ext_add_rack(int x, int y, RackIterator before);
  // A copy of source at the end, without the tracks hidden here.
  RackIterator ext_add_rack(const Rack &source);
  // A new aux "Aux N" with a volume stage and a track, joined to the master.
  RackIterator ext_add_aux(RackIterator before);
  // Right of every rack but the audio output.
  void position_rack_auto(int &x, int &y) const;
  void ext_erase(RackIterator it) { _rack_arr.erase(it); }
  void ext_clear_dangling_param() {}

  ConnectionIterator ext_add_connection(const Rack &src, std::int64_t src_pin, const Rack &dst, std::int64_t dst_pin);
  // Undoable "Add Connection"; the end when no session starts.
  ConnectionIterator tx_add_connection(const Rack &src, std::int64_t src_pin, const Rack &dst, std::int64_t dst_pin);
  void ext_erase(ConnectionIterator it) { _connection_coll.erase(it); }
  void ext_erase(const ConnectionRackPtrList &list);
  // Undoable "Remove Connection".
  void tx_erase(ConnectionIterator it);
  void collect_out_connections(ConnectionRackPtrList &list, const Rack &rack,
                               kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  void collect_out_connections(ConnectionRackPtrList &list, const Rack &rack, std::int64_t pin,
                               kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  void collect_in_connections(ConnectionRackPtrList &list, const Rack &rack,
                              kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  void collect_in_connections(ConnectionRackPtrList &list, const Rack &rack, std::int64_t pin,
                              kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  void collect_connections(ConnectionRackPtrList &list, const Rack &rack,
                           kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);

  // Undoable "Add Plugin": the plug-in the order asks for, where it asks;
  // false (nothing changed, nothing sent) when a rack or plug-in is missing.
  bool tx_create_plugin_default(const PluginCreateInfo &info);
  // Undoable "Match Mute and Solos of <name>": the local user's mute and
  // solo of every rack become the other user's (off where he has none).
  void tx_match_mutes_solos(const ClientData &other);
  // Undoable "Freeze Racks": each rack plays its bounce.
  bool tx_freeze_racks(const std::set<Rack *> &racks);

  // Root signal 10 and its decoding (false for a cut or lying payload).
  void signal_create_plugin(const PluginCreateInfo &info);
  static bool get_signal_create_plugin(PluginCreateInfo &info, const kiv::vorl::DataMaster &data);
  static bool get_signal_create_done(std::int32_t &tx_id, const kiv::vorl::DataMaster &data);

  // The replica's plug-in catalogue (not in the document): the engine fills
  // its own, the main program applies the engine's signal 5 to its own.
  const PluginInfoRepository &use_plugin_info_repository() const { return _plugin_info_repository; }
  void process_new_available_plugins(const kiv::vorl::DataMaster &data) { _plugin_info_repository.process(data); }
  void add_new_available_plugin(const PluginInfo &info) { _plugin_info_repository.add_new_available_plugin(info); }
  void add_plugin_alias(const std::string &id, const std::string &alias) {
    _plugin_info_repository.add_plugin_alias(id, alias);
  }

  // Samples -------------------------------------------------------------------
  using SampleIterator = kiv::vorl::Collection<Sample>::iterator;
  // Inside an open transaction: a Sample described by info.
  SampleIterator ext_add_sample(const SampleInfo &info);
  // Its own transaction, not recorded for undo; the end when none starts.
  SampleIterator tx_add_sample(const SampleInfo &info);
  // Signal 24 to the program's replicas: the samples to stretch again (a
  // count, then each record).
  void signal_stretch_samples(const std::list<SampleStretchInfo> &infos) const;
  // The records a signal 24 carries; false (list untouched, logged) for a
  // payload that ends early or has bytes left over.
  static bool get_signal_stretch_samples(std::list<SampleStretchInfo> &infos, const kiv::vorl::DataMaster &data);
  // The song's length in beats: the latest end of a pattern instance, 0
  // without any.
  double get_duration() const;
  // The range to render: the local loop when it is on, else what was passed
  // in, else the whole song when that range is empty. False without local
  // client data (outputs untouched) or for an empty range.
  bool get_bounce_start_end_ts(double &start, double &end);

  // Imports: the samples first (not undoable), then one step "Add Sample"
  // ("Add Samples" for several) making a tape rack, plug-in and track per
  // sample. A pair whose rack or plug-in cannot be made is skipped (logged).
  bool tx_add_sample(const std::list<PluginCreateInfo> &create_infos, std::list<SampleAddInfo> &add_infos);

  // Recordings ------------------------------------------------------------------
  // The samples of the audio takes (not undoable), then one step "Add
  // Recorded Materials" with their pattern instances, which become the local
  // sequence selection. A take whose tape or track is gone or apart, or whose
  // file cannot be read, is logged and skipped; the others stay.
  void tx_add_recording(std::list<RecordingInfo> &infos);
  bool tx_add_recording_sample(std::list<RecordingInfo> &infos);
  void ext_add_recording(RecordingInfo &info);
  void ext_add_recording(RecordingInfo &info, Tape &tape, Track &track);
  void ext_add_recording(RecordingInfo &info, Plugin &plugin, Track &track);

  // The scissor tool: one undoable step "Cut Pattern Instances" for all the
  // cuts of one stroke.
  bool start_cut_session();
  void session_cut(Track &track, std::list<PatternInstance *> &list, PatternInstance &instance, double position,
                   bool linked_flag);
  void commit_cut_session();

  kiv::vorl::Collection<ClientData> _client_data_coll;
  kiv::vorl::Collection<ClientAudioMidiData> _client_audio_midi_data_coll;
  kiv::vorl::Collection<Tempo> _tempo_coll;
  kiv::vorl::Collection<Signature> _signature_coll;
  kiv::vorl::Array<Rack> _rack_arr;
  kiv::vorl::Collection<ConnectionRack> _connection_coll;
  kiv::vorl::Collection<Sample> _sample_coll;

protected:
  void do_push_history(const kiv::vorl::DataMaster &tx_data,
                       const kiv::mem::SharedPtr<Annotations> &annotations) override;

private:
  bool send_local(Signal signal, const kiv::mem::SharedPtr<std::vector<std::uint8_t>> &data_sptr) const;
  bool send_server(Signal signal, const kiv::mem::SharedPtr<std::vector<std::uint8_t>> &data_sptr) const;
  // Opens a recorded session on the root's guard; false when none can start.
  bool start_recorded();
  int move_history(bool undo_flag, std::string &annotation, std::string &selection);
  RackIterator ext_create_plugin_default_rack(const PluginCreateInfo &info);
  Rack::PluginIterator ext_create_plugin_default_plugin(const PluginCreateInfo &info, Rack &rack,
                                                        Rack::PluginIterator position);
  void ext_create_plugin_default_insert_in_cnx(const PluginCreateInfo &info, Rack &rack);
  void ext_create_plugin_default_update_cnx(Rack &rack);
  // The first free "<prefix>N" among the racks that count.
  std::string make_rack_name(const char *prefix, bool aux_flag) const;

  // Caches by reference: an object erased here or elsewhere, or by an undo,
  // no longer resolves, so a cache never dangles.
  std::int64_t _self_client_data_ref = 0;
  std::int64_t _self_client_audio_midi_data_ref = 0;
  // Tracks by number, as cache_track_nbr left them. Trusted only while no
  // object of the process has been destroyed and no other numbering has run
  // on this thread since (the two counts then); else get_track_nbr walks.
  std::vector<Track *> _track_nbr_arr;
  std::uint64_t _track_nbr_destroy_count = 0;
  std::uint64_t _track_nbr_renumber_count = 0;
  std::int64_t _audio_output_rack_ref = 0;
  std::int64_t _master_rack_ref = 0;
  kiv::vorl::TxSessionGuard _tx_session_guard;
  kiv::vorl::Scribe _scribe;
  bool _silt_need_update_flag = true;
  kiv::lurn::SeqInfoLinearTime _silt;
  PluginInfoRepository _plugin_info_repository;
};

} // namespace kiv::tessor::model
