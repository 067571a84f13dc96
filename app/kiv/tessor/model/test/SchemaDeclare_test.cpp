// The schema declaration: the class and enumeration tables in their order,
// the root and its format version, abstract classes, and a repeated call.

#include "ModelTestKit.h"

#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/Schema.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescriptionMaster.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"
#include "kiv/vorl/tx/VirtualMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::ClassDescManager;
using kiv::vorl::ClassDescriptionMaster;
using kiv::vorl::EnumDescManager;

constexpr int kBool = 1;
constexpr int kInt64 = 2;
constexpr int kEnum = 3;
constexpr int kFloat64 = 4;
constexpr int kBlob = 5;
constexpr int kArray = 6;
constexpr int kCollection = 7;
constexpr int kObjectRef = 8;
constexpr int kCue = 9;

struct Member {
  const char *name;
  int type_id; // a basic type, or the class of an embedded object
};

struct ClassRow {
  int id;
  const char *name;
  const char *base; // nullptr: kiv::vorl::Object
  bool abstract;
  std::vector<Member> own_members;
};

// The class table: id, name, base, abstract, own members in order.
const std::vector<ClassRow> &class_rows() {
  static const std::vector<ClassRow> rows = {
      {10, "kiv.tessor.ObjectRef", nullptr, false, {{"_object_ref", kObjectRef}}},
      {11, "kiv.tessor.Selection", nullptr, false, {{"_coll", kCollection}}},
      {12,
       "kiv.tessor.ViewMetricsLod",
       nullptr,
       false,
       {{"_focus_x", kFloat64},
        {"_focus_y", kFloat64},
        {"_x_scale", kFloat64},
        {"_y_scale", kFloat64},
        {"_rotated_flag", kBool}}},
      {13,
       "kiv.tessor.ViewMetrics",
       nullptr,
       false,
       {{"_lod", kEnum}, {"_metrics_normal", 12}, {"_metrics_detailed", 12}, {"_volatile_cue", kCue}}},
      {14,
       "kiv.tessor.PluginPinConf",
       nullptr,
       false,
       {{"_audio_pin_in_conf", kArray},
        {"_audio_pin_out_conf", kArray},
        {"_nbr_data_pins_in", kInt64},
        {"_nbr_data_pins_out", kInt64}}},
      {15, "kiv.tessor.ViewLayoutInfo", nullptr, false, {{"_split_amount", kFloat64}, {"_mixer_flag", kBool}}},
      {16,
       "kiv.tessor.ViewPluginRackInfo",
       nullptr,
       false,
       {{"_focus_x", kFloat64},
        {"_focus_y", kFloat64},
        {"_focus_slide_cue", kCue},
        {"_focus_bounds_cue", kCue},
        {"_lod", kEnum},
        {"_x_width", kFloat64},
        {"_y_height", kFloat64}}},
      {17, "kiv.tessor.ViewInspectorInfo", nullptr, false, {}},
      {18,
       "kiv.tessor.PlayheadInfo",
       nullptr,
       false,
       {{"_position_cue", kCue},
        {"_play_state_cue", kCue},
        {"_record_trigger_cue", kCue},
        {"_loop_flag", kBool},
        {"_loop_begin_pos", kFloat64},
        {"_loop_end_pos", kFloat64}}},
      {19,
       "kiv.tessor.SampleCompBlock",
       nullptr,
       false,
       {{"_blob_key", kBlob}, {"_position", kInt64}, {"_duration", kInt64}}},
      {20,
       "kiv.tessor.VirtualMidiPort",
       nullptr,
       false,
       {{"_type", kEnum}, {"_api_name", kBlob}, {"_device_name", kBlob}}},
      {21, "kiv.tessor.SampleCompLayer", nullptr, false, {{"_comp_type", kEnum}, {"_block_coll", kCollection}}},
      {22,
       "kiv.tessor.Plugin",
       nullptr,
       false,
       {{"_display_name", kBlob},
        {"_dsp_identifier", kBlob},
        {"_params_global", kBlob},
        {"_state", kBlob},
        {"_bypass_flag", kBool},
        {"_gain", kFloat64},
        {"_dry_wet", kFloat64},
        {"_cue", kCue},
        {"_pin_conf", 14},
        {"_track_arr", kArray},
        {"_pattern_class_coll", kCollection},
        {"_client_data_coll", kCollection}}},
      {23, "kiv.tessor.TemporalEvent", nullptr, true, {{"_position", kFloat64}}},
      {24,
       "kiv.tessor.Sample",
       nullptr,
       false,
       {{"_guid", kBlob},
        {"_name", kBlob},
        {"_nbr_sample", kInt64},
        {"_chn_cnt", kInt64},
        {"_format", kEnum},
        {"_sample_freq", kFloat64},
        {"_tempo", kFloat64},
        {"_low_q_layer", 21},
        {"_med_q_layer", 21},
        {"_high_q_layer", 21}}},
      {25, "kiv.tessor.Note", "kiv.tessor.TemporalEvent", false, {{"_duration", kFloat64}}},
      {26, "kiv.tessor.NoteKbd", "kiv.tessor.Note", false, {{"_index", kInt64}, {"_velocity", kFloat64}}},
      {27,
       "kiv.tessor.NoteTape",
       "kiv.tessor.Note",
       false,
       {{"_sample_ref", kObjectRef},
        {"_sample_pos", kFloat64},
        {"_track_index", kInt64},
        {"_original_sample_ref", kObjectRef},
        {"_stretch_flag", kBool}}},
      {28, "kiv.tessor.MidiEvent", "kiv.tessor.TemporalEvent", false, {{"_data", kBlob}}},
      {29, "kiv.tessor.AutomationPoint", "kiv.tessor.TemporalEvent", false, {{"_value", kFloat64}, {"_type", kEnum}}},
      {30, "kiv.tessor.AudioOutput", "kiv.tessor.Plugin", false, {}},
      {31,
       "kiv.tessor.ClientPluginData",
       nullptr,
       false,
       {{"_user_id", kInt64},
        {"_enabled_flag", kBool},
        {"_current_event_ref", kObjectRef},
        {"_virtual_midi_port", 20},
        {"_monitoring", kEnum},
        {"_record_raw_cc_flag", kBool},
        {"_state", kBlob}}},
      {32,
       "kiv.tessor.ConnectionRack",
       nullptr,
       false,
       {{"_src_ref", kObjectRef}, {"_src_pin", kInt64}, {"_dst_ref", kObjectRef}, {"_dst_pin", kInt64}}},
      {33,
       "kiv.tessor.ConnectionPlugin",
       nullptr,
       false,
       {{"_src_ref", kObjectRef}, {"_src_pin", kInt64}, {"_dst_ref", kObjectRef}, {"_dst_pin", kInt64}}},
      {34, "kiv.tessor.Tape", "kiv.tessor.Plugin", false, {{"_client_tape_data_coll", kCollection}}},
      {35, "kiv.tessor.ClientAudioMidiData", nullptr, false, {{"_audio_config_cue", kCue}, {"_midi_device_cue", kCue}}},
      {36, "kiv.tessor.RackAuxRef", nullptr, false, {{"_aux_ref", kObjectRef}}},
      {37,
       "kiv.tessor.Send",
       nullptr,
       false,
       {{"_aux_ref", 36}, {"_plugin", 22}, {"_post_flag", kBool}, {"_gain_norm", kFloat64}}},
      {38, "kiv.tessor.TemporalEventGroup", nullptr, false, {{"_temporal_event_coll", kCollection}}},
      {39,
       "kiv.tessor.TemporalEventGroupKbdNote",
       "kiv.tessor.TemporalEventGroup",
       false,
       {{"_dsp_identifier", kBlob}}},
      {40, "kiv.tessor.TemporalEventGroupTapeNote", "kiv.tessor.TemporalEventGroup", false, {}},
      {41,
       "kiv.tessor.TemporalEventGroupKbdMidiEvent",
       "kiv.tessor.TemporalEventGroup",
       false,
       {{"_dsp_identifier", kBlob}}},
      {42,
       "kiv.tessor.AutomationCurve",
       "kiv.tessor.TemporalEventGroup",
       false,
       {{"_dsp_identifier", kBlob}, {"_plugin_scope", kEnum}, {"_param_index", kInt64}}},
      {43,
       "kiv.tessor.ClientRackData",
       nullptr,
       false,
       {{"_user_id", kInt64},
        {"_solo_flag", kBool},
        {"_mute_flag", kBool},
        {"_shrink_flag", kBool},
        {"_shrink_factor", kFloat64},
        {"_enable_sample_flag", kBool}}},
      {44,
       "kiv.tessor.Rack",
       nullptr,
       false,
       {{"_display_name", kBlob},
        {"_plugin_arr", kArray},
        {"_post_plugin_arr", kArray},
        {"_connection_coll", kCollection},
        {"_send_arr", kArray},
        {"_sample_ref", kObjectRef},
        {"_position_x", kInt64},
        {"_position_y", kInt64},
        {"_client_data_coll", kCollection}}},
      {45, "kiv.tessor.RackAudioOutput", "kiv.tessor.Rack", false, {}},
      {46, "kiv.tessor.RackAux", "kiv.tessor.Rack", false, {}},
      {47, "kiv.tessor.Master", "kiv.tessor.Rack", false, {}},
      {48, "kiv.tessor.ClientTapeData", nullptr, false, {{"_user_id", kInt64}, {"_input_pin_nbr", kInt64}}},
      {49, "kiv.tessor.PatternClass", nullptr, true, {{"_name", kBlob}, {"_temporal_event_group_coll", kCollection}}},
      {50, "kiv.tessor.PatternClassKbd", "kiv.tessor.PatternClass", false, {}},
      {51, "kiv.tessor.PatternClassTape", "kiv.tessor.PatternClass", false, {{"_track_count", kInt64}}},
      {52,
       "kiv.tessor.PatternInstance",
       "kiv.tessor.TemporalEvent",
       false,
       {{"_class_ref", kObjectRef},
        {"_duration", kFloat64},
        {"_class_offset", kFloat64},
        {"_core_duration", kFloat64},
        {"_loop_phase", kFloat64},
        {"_quiet_flag", kBool}}},
      {53, "kiv.tessor.PatternInstanceKbd", "kiv.tessor.PatternInstance", false, {}},
      {54,
       "kiv.tessor.PatternInstanceTape",
       "kiv.tessor.PatternInstance",
       false,
       {{"_fade_in_duration", kFloat64}, {"_fade_out_duration", kFloat64}, {"_volume_lin", kFloat64}}},
      {55,
       "kiv.tessor.Sticky",
       "kiv.tessor.TemporalEvent",
       false,
       {{"_width", kFloat64}, {"_height", kFloat64}, {"_content", kBlob}}},
      {56,
       "kiv.tessor.Track",
       nullptr,
       false,
       {{"_name", kBlob},
        {"_quiet_flag", kBool},
        {"_temporal_event_coll", kCollection},
        {"_client_data_coll", kCollection},
        {"_private_flag", kBool},
        {"_midi_channel", kInt64},
        {"_focus_note", kFloat64},
        {"_focus_note_cue", kCue}}},
      {57,
       "kiv.tessor.ViewSequenceInfo",
       nullptr,
       false,
       {{"_metrics", 13},
        {"_lod_switch_beat_width", kFloat64},
        {"_cursor_x", kFloat64},
        {"_cursor_track_ref", kObjectRef},
        {"_tempo_track_visible_flag", kBool},
        {"_signature_track_visible_flag", kBool}}},
      {58,
       "kiv.tessor.ClientTrackData",
       nullptr,
       false,
       {{"_user_id", kInt64},
        {"_record_triggered_flag", kBool},
        {"_nbr_track_unit", kFloat64},
        {"_velocity_lane_flag", kBool},
        {"_velocity_lane_height_norm", kFloat64}}},
      {59, "kiv.tessor.SoundCloudInfo", nullptr, false, {{"_user_id", kInt64}, {"_song_id", kInt64}}},
      {60,
       "kiv.tessor.ViewMixInfo",
       nullptr,
       false,
       {{"_focus_x", kFloat64},
        {"_focus_y", kFloat64},
        {"_focus_slide_cue", kCue},
        {"_focus_bounds_cue", kCue},
        {"_lod", kEnum},
        {"_x_width", kFloat64},
        {"_y_height", kFloat64},
        {"_view_aux_flag", kBool},
        {"_view_master_flag", kBool}}},
      {61,
       "kiv.tessor.ClientData",
       nullptr,
       false,
       {{"_user_name", kBlob},          {"_focus_region", kEnum},
        {"_primary_tool_cue", kCue},    {"_momentary_tool_cue", kCue},
        {"_tool_state_cue", kCue},      {"_current_pattern_instance_cue", kCue},
        {"_snap_flag", kBool},          {"_snap_time", kFloat64},
        {"_snap_relative_flag", kBool}, {"_snap_adaptative_flag", kBool},
        {"_click_flag", kBool},         {"_click_freq", kInt64},
        {"_click_norm_vol", kFloat64},  {"_selection_sequence", 11},
        {"_selection_plugin_rack", 11}, {"_selection_inspector", 11},
        {"_view_layout_info", 15},      {"_view_sequence_info", 57},
        {"_view_plugin_rack_info", 16}, {"_view_mix_info", 60},
        {"_view_inspector_info", 17},   {"_playhead_info", 18},
        {"_soundcloud_info", 59}}},
      {62, "kiv.tessor.Tempo", "kiv.tessor.TemporalEvent", false, {{"_tempo", kFloat64}}},
      {63,
       "kiv.tessor.Signature",
       "kiv.tessor.TemporalEvent",
       false,
       {{"_numerator", kInt64}, {"_denominator", kInt64}}},
      {64,
       "kiv.tessor.Root",
       nullptr,
       false,
       {{"_client_data_coll", kCollection},
        {"_client_audio_midi_data_coll", kCollection},
        {"_tempo_coll", kCollection},
        {"_signature_coll", kCollection},
        {"_rack_arr", kArray},
        {"_connection_coll", kCollection},
        {"_sample_coll", kCollection}}},
  };
  return rows;
}

struct EnumRow {
  int id;
  const char *name;
  std::vector<const char *> values;
};

const std::vector<EnumRow> &enum_rows() {
  static const std::vector<EnumRow> rows = {
      {1, "kiv.tessor.ViewMetrics.Lod", {"Lod_NORMAL", "Lod_DETAILED"}},
      {2, "kiv.tessor.ViewPluginRackInfo.Lod", {"Lod_MINIMAL", "Lod_NORMAL", "Lod_DETAILED"}},
      {3, "kiv.tessor.VirtualMidiPort.Type", {"Type_NONE", "Type_ALL", "Type_SINGLE"}},
      {4, "kiv.tessor.SampleCompLayer.CompType", {"CompType_VORBIS", "CompType_WAVPACK"}},
      {5, "kiv.tessor.Sample.Format", {"Format_S16", "Format_S24", "Format_S32", "Format_F32"}},
      {6, "kiv.tessor.AutomationPoint.Type", {"Type_BREAK", "Type_CURVE"}},
      {7, "kiv.tessor.ClientPluginData.Monitoring", {"Monitoring_OFF", "Monitoring_AUTO", "Monitoring_ON"}},
      {8, "kiv.tessor.Plugin.Scope", {"Scope_MAIN", "Scope_DRYWET"}},
      {9, "kiv.tessor.ViewMixInfo.Lod", {"Lod_MINIMAL", "Lod_NORMAL"}},
      {10,
       "kiv.tessor.ClientData.FocusRegion",
       {"FocusRegion_SEQUENCE", "FocusRegion_PLUGIN_RACK", "FocusRegion_INSPECTOR", "FocusRegion_MIX"}},
  };
  return rows;
}

const ClassRow *row_named(const char *name) {
  for (const ClassRow &row : class_rows()) {
    if (std::strcmp(row.name, name) == 0) {
      return &row;
    }
  }
  return nullptr;
}

// Every member of a class: its base's, then its own.
std::vector<Member> all_members(const ClassRow &row) {
  std::vector<Member> members;
  if (row.base != nullptr) {
    const ClassRow *base_ptr = row_named(row.base);
    if (base_ptr != nullptr) {
      members = all_members(*base_ptr);
    }
  }
  members.insert(members.end(), row.own_members.begin(), row.own_members.end());
  return members;
}

TEST(SchemaDeclare, DeclaresTheNineBasicTypesThenTheFiftyFiveClassesInTableOrder) {
  declare();
  const ClassDescManager &registry = ClassDescManager::use_instance();
  ASSERT_EQ(registry.get_nbr_class(), 64);
  const char *basic[] = {"kiv.vorl.Bool",       "kiv.vorl.Int64",     "kiv.vorl.Enum",
                         "kiv.vorl.Float64",    "kiv.vorl.Blob",      "kiv.vorl.Array",
                         "kiv.vorl.Collection", "kiv.vorl.ObjectRef", "kiv.vorl.Cue"};
  for (int id = 1; id <= 9; ++id) {
    EXPECT_STREQ(registry.get(id).get_name(), basic[id - 1]) << id;
  }
  ASSERT_EQ(class_rows().size(), 55u);
  for (const ClassRow &row : class_rows()) {
    SCOPED_TRACE(row.name);
    const ClassDescriptionMaster &cdm = registry.get(row.id);
    EXPECT_EQ(cdm.get_class_id(), row.id);
    EXPECT_STREQ(cdm.get_name(), row.name);
    if (row.base == nullptr) {
      EXPECT_EQ(cdm.get_super_cdm_ptr(), nullptr);
    } else {
      ASSERT_NE(cdm.get_super_cdm_ptr(), nullptr);
      EXPECT_STREQ(cdm.get_super_cdm_ptr()->get_name(), row.base);
    }
    EXPECT_EQ(cdm.is_instantiation_forbidden(), row.abstract);
  }
}

TEST(SchemaDeclare, EveryClassListsItsBaseMembersThenItsOwnWithTheirTypes) {
  declare();
  const ClassDescManager &registry = ClassDescManager::use_instance();
  for (const ClassRow &row : class_rows()) {
    SCOPED_TRACE(row.name);
    const std::vector<Member> expected = all_members(row);
    const ClassDescriptionMaster::VarInfoArr &vars = registry.get(row.id).get_var_info_arr();
    ASSERT_EQ(vars.size(), expected.size());
    for (std::size_t i = 0; i < vars.size(); ++i) {
      EXPECT_STREQ(vars[i]._name_0, expected[i].name) << i;
      EXPECT_EQ(vars[i]._type_id, expected[i].type_id) << expected[i].name;
    }
  }
}

TEST(SchemaDeclare, ANoteKbdHoldsPositionDurationIndexVelocity) {
  declare();
  const auto &vars = kiv::vorl::ClassDescription<NoteKbd>::use().get_var_info_arr();
  ASSERT_EQ(vars.size(), 4u);
  EXPECT_STREQ(vars[0]._name_0, "_position");
  EXPECT_STREQ(vars[1]._name_0, "_duration");
  EXPECT_STREQ(vars[2]._name_0, "_index");
  EXPECT_STREQ(vars[3]._name_0, "_velocity");
}

TEST(SchemaDeclare, ContainersAndEmbeddedObjectsCarryTheirClass) {
  declare();
  const ClassDescriptionMaster &client_data = kiv::vorl::ClassDescription<ClientData>::use();
  EXPECT_EQ(client_data.get_class_id(), 61);
  EXPECT_EQ(client_data.get_var_info("_selection_sequence")->_type_id, 11);
  const ClassDescriptionMaster &root = kiv::vorl::ClassDescription<Root>::use();
  EXPECT_EQ(root.get_var_info("_rack_arr")->_type_id, kArray);
  EXPECT_EQ(root.get_var_info("_tempo_coll")->_type_id, kCollection);
  EXPECT_EQ(kiv::vorl::ClassDescription<Rack>::use().get_var_info("_sample_ref")->_type_id, kObjectRef);
}

TEST(SchemaDeclare, DeclaresTheTenEnumerationsInTableOrder) {
  declare();
  const EnumDescManager &registry = EnumDescManager::use_instance();
  ASSERT_EQ(registry.get_nbr_enum(), 10);
  for (const EnumRow &row : enum_rows()) {
    SCOPED_TRACE(row.name);
    const kiv::vorl::EnumDescriptionMaster *desc_ptr = registry.get(row.id);
    ASSERT_NE(desc_ptr, nullptr);
    EXPECT_STREQ(desc_ptr->get_name(), row.name);
    const auto &infos = desc_ptr->get_enum_info_arr();
    ASSERT_EQ(infos.size(), row.values.size());
    for (std::size_t i = 0; i < infos.size(); ++i) {
      EXPECT_EQ(infos[i]._value, static_cast<std::int64_t>(i));
      EXPECT_STREQ(infos[i]._name_0, row.values[i]);
    }
  }
}

TEST(SchemaDeclare, TheRootIsClass64AloneAndCarriesTheFormatVersion) {
  declare();
  const ClassDescManager &registry = ClassDescManager::use_instance();
  ASSERT_NE(registry.find_root(), nullptr);
  EXPECT_EQ(registry.find_root()->get_class_id(), 64);
  EXPECT_STREQ(registry.find_root()->get_name(), "kiv.tessor.Root");
  for (int id = 1; id < 64; ++id) {
    EXPECT_FALSE(registry.get(id).is_root()) << id;
  }
  EXPECT_EQ(registry.get_format_version(), "KivTessor.Beta.Rev71280");
  EXPECT_EQ(registry.get_format_version().size(), 23u);
}

TEST(SchemaDeclare, ASecondDeclarationChangesNothing) {
  declare();
  declare();
  EXPECT_EQ(ClassDescManager::use_instance().get_nbr_class(), 64);
  EXPECT_EQ(EnumDescManager::use_instance().get_nbr_enum(), 10);
  EXPECT_EQ(kiv::vorl::ClassDescription<Root>::use().get_class_id(), 64);
}

// Runs one received instruction on the replica with a machine of its own.
int run_received(ModelClient &client, const kiv::vorl::MachineCode::Buffer &tx, std::string &report_text) {
  kiv::vorl::VirtualMachine vm(client, client.use_object_manager(), kiv::vorl::VirtualMachine::Master::no);
  kiv::vorl::MachineCode::Buffer report_bytes;
  kiv::vorl::ValidationReportWriter report(report_bytes);
  kiv::vorl::MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
  code.bind(&report);
  vm.compile(code);
  const int rc = vm.execute(code);
  report.flush();
  report_text.assign(report.get().begin(), report.get().end());
  return rc;
}

// A replica holding one rack, its plug-in and a track of the plug-in.
struct RackPluginTrack {
  RecordingSlot slot;
  ModelClient client{slot};
  Plugin *plugin_ptr = nullptr;
  Track *track_ptr = nullptr;

  RackPluginTrack() {
    client.session([&](Root &root) {
      kiv::vorl::Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      kiv::vorl::Args plugin_args;
      plugin_args.push(std::string("Synth")).push(std::string("Dranvek#Genkiv.Squell.dsp"));
      plugin_ptr = &*rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
      kiv::vorl::Args track_args;
      track_args.push(false);
      track_ptr = &*plugin_ptr->_track_arr.insert(plugin_ptr->_track_arr.end(), track_args);
    });
  }
};

TEST(SchemaDeclare, AReceivedInsertOfAnAbstractClassMakesNothing) {
  RackPluginTrack doc;
  const std::int64_t elem_ref = 0x7000;
  struct Case {
    const char *what;
    std::int64_t coll_ref;
    std::uint32_t class_id;
  };
  const Case cases[] = {
      {"TemporalEvent into a track", doc.track_ptr->_temporal_event_coll.get_ref(), 23},
      {"PatternClass into a plug-in", doc.plugin_ptr->_pattern_class_coll.get_ref(), 49},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    kiv::vorl::MachineCode::Buffer tx;
    kiv::vorl::MachineCode::build_collection_insert(tx, c.coll_ref, elem_ref, c.class_id);
    std::string report;
    EXPECT_EQ(run_received(doc.client, tx, report), kiv::vorl::Err_VM_BAD_TYPE);
    EXPECT_EQ(kiv::vorl::Err_VM_BAD_TYPE, -12492);
    EXPECT_NE(report.find("cannot be instantiated"), std::string::npos) << report;
    EXPECT_EQ(doc.client.use_object_manager().get_object(elem_ref), nullptr);
  }
  EXPECT_EQ(doc.track_ptr->_temporal_event_coll.size(), 0u);
  EXPECT_EQ(doc.plugin_ptr->_pattern_class_coll.size(), 0u);
}

TEST(SchemaDeclare, AReceivedInsertOfAConcreteSubclassIsMade) {
  RackPluginTrack doc;
  const std::int64_t elem_ref = 0x7000;
  kiv::vorl::MachineCode::Buffer tx;
  kiv::vorl::MachineCode::build_collection_insert(tx, doc.plugin_ptr->_pattern_class_coll.get_ref(), elem_ref, 50);
  std::string report;
  EXPECT_EQ(run_received(doc.client, tx, report), 0) << report;
  kiv::vorl::Object *made = doc.client.use_object_manager().get_object(elem_ref);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<PatternClassKbd *>(made), nullptr);
}

} // namespace
