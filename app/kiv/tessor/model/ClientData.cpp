#include "kiv/tessor/model/ClientData.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

ClientData::ClientData(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _user_name(document), _focus_region(document), _primary_tool_cue(document),
      _momentary_tool_cue(document), _tool_state_cue(document), _current_pattern_instance_cue(document),
      _snap_flag(document), _snap_time(document), _snap_relative_flag(document), _snap_adaptative_flag(document),
      _click_flag(document), _click_freq(document), _click_norm_vol(document), _selection_sequence(document),
      _selection_plugin_rack(document), _selection_inspector(document), _view_layout_info(document),
      _view_sequence_info(document), _view_plugin_rack_info(document), _view_mix_info(document),
      _view_inspector_info(document), _playhead_info(document), _soundcloud_info(document) {
  _user_name.set_inline(true);
  _user_name.push_encoder_escaped_ascii();
}

void ClientData::ctor(kiv::vorl::Args &args) {
  _user_name.ctor(args);
  _snap_flag = true;
  _snap_time = 0.25;
  _snap_relative_flag = true;
  _snap_adaptative_flag = true;
  _click_freq = 4;
  _click_norm_vol = 1.0;
  _view_layout_info.ctor(args);
  _view_sequence_info.ctor(args);
  _view_plugin_rack_info.ctor(args);
  _view_mix_info.ctor(args);
  _playhead_info.ctor(args);
}

bool ClientData::operator<(const ClientData &other) const { return get_ref() < other.get_ref(); }

void ClientData::declare() {
  kiv::vorl::EnumDescription<ClientData::FocusRegion> &desc =
      kiv::vorl::EnumDescription<ClientData::FocusRegion>::use();
  desc.set_name("kiv.tessor.ClientData.FocusRegion");
  desc.push_enum_desc(FocusRegion_SEQUENCE, "FocusRegion_SEQUENCE");
  desc.push_enum_desc(FocusRegion_PLUGIN_RACK, "FocusRegion_PLUGIN_RACK");
  desc.push_enum_desc(FocusRegion_INSPECTOR, "FocusRegion_INSPECTOR");
  desc.push_enum_desc(FocusRegion_MIX, "FocusRegion_MIX");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<ClientData> &cdm = kiv::vorl::ClassDescription<ClientData>::use();
  cdm.set_name("kiv.tessor.ClientData");
  cdm.push_var_desc(&ClientData::_user_name, "_user_name");
  cdm.push_var_desc(&ClientData::_focus_region, "_focus_region");
  cdm.push_var_desc(&ClientData::_primary_tool_cue, "_primary_tool_cue");
  cdm.push_var_desc(&ClientData::_momentary_tool_cue, "_momentary_tool_cue");
  cdm.push_var_desc(&ClientData::_tool_state_cue, "_tool_state_cue");
  cdm.push_var_desc(&ClientData::_current_pattern_instance_cue, "_current_pattern_instance_cue");
  cdm.push_var_desc(&ClientData::_snap_flag, "_snap_flag");
  cdm.push_var_desc(&ClientData::_snap_time, "_snap_time");
  cdm.push_var_desc(&ClientData::_snap_relative_flag, "_snap_relative_flag");
  cdm.push_var_desc(&ClientData::_snap_adaptative_flag, "_snap_adaptative_flag");
  cdm.push_var_desc(&ClientData::_click_flag, "_click_flag");
  cdm.push_var_desc(&ClientData::_click_freq, "_click_freq");
  cdm.push_var_desc(&ClientData::_click_norm_vol, "_click_norm_vol");
  cdm.push_var_desc(&ClientData::_selection_sequence, "_selection_sequence");
  cdm.push_var_desc(&ClientData::_selection_plugin_rack, "_selection_plugin_rack");
  cdm.push_var_desc(&ClientData::_selection_inspector, "_selection_inspector");
  cdm.push_var_desc(&ClientData::_view_layout_info, "_view_layout_info");
  cdm.push_var_desc(&ClientData::_view_sequence_info, "_view_sequence_info");
  cdm.push_var_desc(&ClientData::_view_plugin_rack_info, "_view_plugin_rack_info");
  cdm.push_var_desc(&ClientData::_view_mix_info, "_view_mix_info");
  cdm.push_var_desc(&ClientData::_view_inspector_info, "_view_inspector_info");
  cdm.push_var_desc(&ClientData::_playhead_info, "_playhead_info");
  cdm.push_var_desc(&ClientData::_soundcloud_info, "_soundcloud_info");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
