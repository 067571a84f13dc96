#include "kiv/tessor/model/ClientRackData.h"

#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ClientRackData::ClientRackData(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _user_id(document), _solo_flag(document), _mute_flag(document),
      _shrink_flag(document), _shrink_factor(document), _enable_sample_flag(document) {}

void ClientRackData::ctor(kiv::vorl::Args &) {
  _user_id = get_user_id();
  _shrink_factor = 1.0;
}

void ClientRackData::declare() {
  kiv::vorl::ClassDescription<ClientRackData> &cdm = kiv::vorl::ClassDescription<ClientRackData>::use();
  cdm.set_name("kiv.tessor.ClientRackData");
  cdm.push_var_desc(&ClientRackData::_user_id, "_user_id");
  cdm.push_var_desc(&ClientRackData::_solo_flag, "_solo_flag");
  cdm.push_var_desc(&ClientRackData::_mute_flag, "_mute_flag");
  cdm.push_var_desc(&ClientRackData::_shrink_flag, "_shrink_flag");
  cdm.push_var_desc(&ClientRackData::_shrink_factor, "_shrink_factor");
  cdm.push_var_desc(&ClientRackData::_enable_sample_flag, "_enable_sample_flag");
  kiv::vorl::ClassDescManager::declare(cdm);
}

void ClientRackData::ext_shrink(bool shrink) {
  _shrink_flag = shrink;
  if (!shrink) {
    return;
  }
  double units = 0.0;
  if (const Rack *rack = get_ancestor_ptr<Rack>()) {
    for (const Plugin &plugin : rack->_plugin_arr) {
      for (const Track &track : plugin._track_arr) {
        units += track.get_nbr_track_unit();
      }
    }
  }
  _shrink_factor = units > 0.0 ? 0.5 / units : 0.5;
}

} // namespace kiv::tessor::model
