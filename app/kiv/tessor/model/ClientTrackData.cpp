#include "kiv/tessor/model/ClientTrackData.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ClientTrackData::ClientTrackData(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _user_id(document), _record_triggered_flag(document), _nbr_track_unit(document),
      _velocity_lane_flag(document), _velocity_lane_height_norm(document) {}

void ClientTrackData::ctor(kiv::vorl::Args &) { _user_id = get_user_id(); }

void ClientTrackData::declare() {
  kiv::vorl::ClassDescription<ClientTrackData> &cdm = kiv::vorl::ClassDescription<ClientTrackData>::use();
  cdm.set_name("kiv.tessor.ClientTrackData");
  cdm.push_var_desc(&ClientTrackData::_user_id, "_user_id");
  cdm.push_var_desc(&ClientTrackData::_record_triggered_flag, "_record_triggered_flag");
  cdm.push_var_desc(&ClientTrackData::_nbr_track_unit, "_nbr_track_unit");
  cdm.push_var_desc(&ClientTrackData::_velocity_lane_flag, "_velocity_lane_flag");
  cdm.push_var_desc(&ClientTrackData::_velocity_lane_height_norm, "_velocity_lane_height_norm");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
