// A rack's sends, each user's own switches, and the volume and pan carried by
// the mixing processor that ends its chain.

#include "kiv/tessor/model/Rack.h"

#include "kiv/tessor/model/RackAux.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/DocumentBase.h"


namespace kiv::tessor::model {

using kiv::vorl::FindMask_CUR;

// Sends ------------------------------------------------------------------------

Rack::SendIterator Rack::ext_create_send(const RackAux &aux, std::int64_t) {
  kiv::vorl::Args args;
  args.push(aux.get_ref());
  return _send_arr.insert(_send_arr.end(), args);
}

Rack::SendIterator Rack::tx_create_send(const RackAux &aux, std::int64_t pin) {
  trace_op("kiv::tessor::model::Rack::tx_create_send", "aux.get_ref ()=" + std::to_string(aux.get_ref()) + " ");
  if (!start_recorded()) {
    return _send_arr.end();
  }
  SendIterator it = ext_create_send(aux, pin);
  set_scribe_metadata("Create New Send");
  _tx_session_guard.commit();
  return it;
}

RackAux *Rack::ext_add_aux_after() {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return nullptr;
  }
  Root::RackIterator it = root->_rack_arr.find(*this, kiv::vorl::FindMask_NATURAL);
  if (it.is_end()) {
    return nullptr;
  }
  ++it;
  Root::RackIterator aux = root->ext_add_aux(it);
  return aux.is_end() ? nullptr : dynamic_cast<RackAux *>(&*aux);
}

Rack::SendIterator Rack::tx_create_send_and_aux() {
  trace_op("kiv::tessor::model::Rack::tx_create_send_and_aux");
  if (!start_recorded()) {
    return _send_arr.end();
  }
  SendIterator it = _send_arr.end();
  if (RackAux *aux = ext_add_aux_after()) {
    it = ext_create_send(*aux, 0);
  }
  set_scribe_metadata("Create New Send");
  _tx_session_guard.commit();
  return it;
}

void Rack::tx_create_aux(Send &send) {
  trace_op("kiv::tessor::model::Rack::tx_create_aux", "send.get_ref ()=" + std::to_string(send.get_ref()) + " ");
  if (!start_recorded()) {
    return;
  }
  if (RackAux *aux = ext_add_aux_after()) {
    send._aux_ref._aux_ref = aux;
  }
  set_scribe_metadata("Create New Send");
  _tx_session_guard.commit();
}

void Rack::tx_erase(SendIterator position) {
  if (position.is_end()) {
    return;
  }
  trace_op("kiv::tessor::model::Rack::tx_erase",
           "ref=" + std::to_string(position->get_ref()) + " cdm=kiv.tessor.Send");
  if (!start_recorded()) {
    return;
  }
  ext_erase(position);
  set_scribe_metadata("Remove Send");
  _tx_session_guard.commit();
}

// Per-user records ------------------------------------------------------------------

ClientRackData *Rack::use_self_client_data() const {
  const kiv::vorl::DocumentBase &document = use_document();
  if (auto *cached = document.get_object<ClientRackData>(_self_client_data_ref)) {
    return cached;
  }
  _self_client_data_ref = 0;
  for (const ClientRackData &record : _client_data_coll) {
    if (record.represents(document.get_user_id())) {
      _self_client_data_ref = record.get_ref();
      return const_cast<ClientRackData *>(&record);
    }
  }
  return nullptr;
}

ClientRackData &Rack::ext_use_self_client_data() {
  if (ClientRackData *self = use_self_client_data()) {
    return *self;
  }
  kiv::vorl::Args none;
  ClientRackData &record = *_client_data_coll.insert(none);
  _self_client_data_ref = record.get_ref();
  return record;
}

bool Rack::mute_changed() const {
  const ClientRackData *self = use_self_client_data();
  // A record on its way out is no record.
  if (self == nullptr || self->was_restored()) {
    return _client_data_coll.is_invalid();
  }
  return self->_mute_flag.did_value_change();
}

bool Rack::solo_changed() const {
  const ClientRackData *self = use_self_client_data();
  // A record on its way out is no record.
  if (self == nullptr || self->was_restored()) {
    return _client_data_coll.is_invalid();
  }
  return self->_solo_flag.did_value_change();
}

bool Rack::shrink_changed() const {
  const ClientRackData *self = use_self_client_data();
  // A record on its way out is no record.
  if (self == nullptr || self->was_restored()) {
    return _client_data_coll.is_invalid();
  }
  return self->_shrink_flag.did_value_change();
}

bool Rack::enable_sample_changed() const {
  const ClientRackData *self = use_self_client_data();
  // A record on its way out is no record.
  if (self == nullptr || self->was_restored()) {
    return _client_data_coll.is_invalid();
  }
  return self->_enable_sample_flag.did_value_change();
}

bool Rack::is_mute() const {
  const ClientRackData *self = use_self_client_data();
  return self != nullptr && self->_mute_flag;
}

bool Rack::is_solo() const {
  const ClientRackData *self = use_self_client_data();
  return self != nullptr && self->_solo_flag;
}

bool Rack::is_shrink() const {
  const ClientRackData *self = use_self_client_data();
  return self != nullptr && self->_shrink_flag;
}

double Rack::get_shrink_factor() const {
  const ClientRackData *self = use_self_client_data();
  return self != nullptr ? static_cast<double>(self->_shrink_factor) : 1.0;
}

bool Rack::is_sample_enabled() const {
  const ClientRackData *self = use_self_client_data();
  return self != nullptr && self->_enable_sample_flag;
}

void Rack::ext_shrink(bool flag) { ext_use_self_client_data().ext_shrink(flag); }

void Rack::ext_enable_sample(bool flag) {
  ext_use_self_client_data()._enable_sample_flag = flag;
  if (!flag) {
    return;
  }
  for (Plugin &plugin : _plugin_arr) {
    if (is_vol_norm(plugin)) {
      continue;
    }
    for (Track &track : plugin.use_track_arr()) {
      track.ext_reset_record_trigger();
    }
  }
}

namespace {

std::string flag_text(const char *name, bool flag) { return std::string(name) + "=" + (flag ? "1" : "0") + " "; }

std::string pan_text(int type, double value_norm) {
  kiv::txt::out::Print text;
  text.print("type=%1% val_norm=%2% ").arg(type).arg(value_norm);
  return text;
}

std::string vol_text(double value) {
  kiv::txt::out::Print text;
  text.print("vol_norm=%1% ").arg(value);
  return text;
}

} // namespace

void Rack::tx_mute(bool flag) {
  trace_op("kiv::tessor::model::Rack::tx_mute", flag_text("mute_flag", flag));
  if (!start_recorded()) {
    return;
  }
  ext_mute(flag);
  set_scribe_metadata(flag ? "Mute Rack" : "Unmute Rack");
  _tx_session_guard.commit();
}

void Rack::tx_solo(bool flag) {
  trace_op("kiv::tessor::model::Rack::tx_solo", flag_text("solo_flag", flag));
  if (!start_recorded()) {
    return;
  }
  ext_solo(flag);
  set_scribe_metadata(flag ? "Solo Rack" : "Unsolo Rack");
  _tx_session_guard.commit();
}

void Rack::tx_shrink(bool flag) {
  trace_op("kiv::tessor::model::Rack::tx_shrink", flag_text("shrink_flag", flag));
  if (!start_recorded()) {
    return;
  }
  ext_shrink(flag);
  set_scribe_metadata(flag ? "Shrink Rack" : "Unshrink Rack");
  _tx_session_guard.commit();
}

void Rack::tx_enable_sample(bool flag) {
  trace_op("kiv::tessor::model::Rack::tx_enable_sample", flag_text("enable_flag", flag));
  if (!start_recorded()) {
    return;
  }
  ext_enable_sample(flag);
  set_scribe_metadata(flag ? "Enable Bounce" : "Disable Bounce");
  _tx_session_guard.commit();
}

// Volume and pan -------------------------------------------------------------------

namespace {

constexpr std::int32_t PARAM_VOL = 0;
constexpr std::int32_t PARAM_PAN_MODE = 4;
constexpr std::int32_t PARAM_MID_SIDE = 6;

} // namespace

int Rack::to_pan_param_index(PanType type) {
  switch (type) {
  case PanType_BAL:
    return 1;
  case PanType_PAN_L:
    return 2;
  case PanType_PAN_R:
    return 3;
  default:
    return -1;
  }
}

bool Rack::has_vol_norm() const { return last_is(GAIN_DSP_ID) || last_is(MIXST_DSP_ID); }

bool Rack::has_pan_norm() const { return last_is(MIXST_DSP_ID); }

bool Rack::is_vol_norm(const Plugin &plugin) const { return has_vol_norm() && last_cur() == &plugin; }

double Rack::get_vol_norm() const {
  return has_vol_norm() ? use_vol_plugin().get_param(PluginScope_MAIN, PARAM_VOL) : 0.0;
}

bool Rack::vol_norm_changed() const {
  return has_vol_norm() && use_vol_plugin().param_changed(PluginScope_MAIN, PARAM_VOL);
}

void Rack::ext_set_vol_norm(double value) {
  if (has_vol_norm()) {
    use_vol_plugin().ext_set_param(PluginScope_MAIN, PARAM_VOL, value);
  }
}

bool Rack::is_pan_mode_balance() const {
  return has_pan_norm() && use_vol_plugin().get_param(PluginScope_MAIN, PARAM_PAN_MODE) == 0.0;
}

bool Rack::is_pan_mid_side() const {
  return has_pan_norm() && use_vol_plugin().get_param(PluginScope_MAIN, PARAM_MID_SIDE) != 0.0;
}

bool Rack::pan_type_changed() const {
  return has_pan_norm() && use_vol_plugin().param_changed(PluginScope_MAIN, PARAM_PAN_MODE);
}

bool Rack::pan_norm_changed(PanType type) const {
  const int index = to_pan_param_index(type);
  return has_pan_norm() && index >= 0 && use_vol_plugin().param_changed(PluginScope_MAIN, index);
}

const ParamInfo *Rack::get_pan_info_ptr(PanType type) const {
  const int index = to_pan_param_index(type);
  if (!has_pan_norm() || index < 0) {
    return nullptr;
  }
  const ParamInfo *&entry = _pan_info_ptr_arr[static_cast<std::size_t>(type)];
  if (entry == nullptr) {
    const Root *root = get_ancestor_ptr<Root>();
    if (root == nullptr) {
      return nullptr;
    }
    const PluginInfoRepository &repository = root->use_plugin_info_repository();
    auto it = repository.find(MIXST_DSP_ID);
    if (it != repository.end()) {
      const auto &params = it->_plugin_scope_arr[PluginScope_MAIN][kiv::smev::ParamScope_GLOBAL];
      // A description that lists fewer parameters has no pan.
      if (static_cast<std::size_t>(index) < params.size()) {
        entry = &params[static_cast<std::size_t>(index)];
      }
    }
  }
  return entry;
}

double Rack::get_pan_norm(PanType type) const {
  const ParamInfo *info = get_pan_info_ptr(type);
  if (info == nullptr) {
    return 0.0;
  }
  return info->pub_2_norm(use_vol_plugin().get_param(PluginScope_MAIN, to_pan_param_index(type)));
}

void Rack::ext_set_pan_norm(PanType type, double value_norm) {
  const ParamInfo *info = get_pan_info_ptr(type);
  if (info == nullptr) {
    return;
  }
  use_vol_plugin().ext_set_param(PluginScope_MAIN, to_pan_param_index(type), info->norm_2_pub(value_norm));
}

void Rack::tx_set_vol_norm(double value) {
  if (!has_vol_norm() || !start_recorded()) {
    return;
  }
  ext_set_vol_norm(value);
  set_scribe_metadata("Set Rack Gain");
  _tx_session_guard.commit();
}

void Rack::tx_set_pan_norm(PanType type, double value_norm) {
  trace_op("kiv::tessor::model::Rack::tx_set_pan_norm",
           pan_text(static_cast<int>(type), value_norm));
  if (!has_pan_norm() || to_pan_param_index(type) < 0 || !start_recorded()) {
    return;
  }
  ext_set_pan_norm(type, value_norm);
  set_scribe_metadata(type == PanType_BAL ? "Set Balance" : type == PanType_PAN_L ? "Set Pan Left" : "Set Pan Right");
  _tx_session_guard.commit();
}

void Rack::tx_set_pan_mode_balance(bool flag) {
  trace_op("kiv::tessor::model::Rack::tx_set_pan_mode_balance", flag_text("balance_flag", flag));
  if (!has_pan_norm() || !start_recorded()) {
    return;
  }
  use_vol_plugin().ext_set_param(PluginScope_MAIN, PARAM_PAN_MODE, flag ? 0.0 : 1.0);
  set_scribe_metadata(flag ? "Set Pan to Balance Mode" : "Set Pan to Dual Mode");
  _tx_session_guard.commit();
}

void Rack::tx_set_pan_mid_side(bool flag) {
  trace_op("kiv::tessor::model::Rack::tx_set_pan_mid_side", flag_text("mid_side", flag));
  if (!has_pan_norm() || !start_recorded()) {
    return;
  }
  use_vol_plugin().ext_set_param(PluginScope_MAIN, PARAM_MID_SIDE, flag ? 1.0 : 0.0);
  set_scribe_metadata(flag ? "Set Pan to Mid-Side" : "Set Pan to Left-Right");
  _tx_session_guard.commit();
}

bool Rack::start_session() {
  trace_op("kiv::tessor::model::Rack::start_session");
  if (!has_vol_norm() || !start_recorded()) {
    return false;
  }
  use_vol_plugin().ext_edit_param(PluginScope_MAIN, PARAM_VOL, true);
  return true;
}

void Rack::session_set_vol_norm(double value) {
  trace_op("kiv::tessor::model::Rack::session_set_vol_norm", vol_text(value));
  kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
  ext_set_vol_norm(value);
}

void Rack::session_set_pan_norm(PanType type, double value_norm) {
  trace_op("kiv::tessor::model::Rack::session_set_pan_norm",
           pan_text(static_cast<int>(type), value_norm));
  kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
  ext_set_pan_norm(type, value_norm);
}

void Rack::commit_session() {
  trace_op("kiv::tessor::model::Rack::commit_session");
  {
    kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
    // Another user may have emptied the chain during the drag.
    if (!_plugin_arr.empty(FindMask_CUR)) {
      use_vol_plugin().ext_edit_param(PluginScope_MAIN, PARAM_VOL, false);
    }
    set_scribe_metadata("Change Rack Volume");
  }
  _tx_session_guard.commit();
}

void Rack::revert_session() {
  trace_op("kiv::tessor::model::Rack::revert_session");
  _tx_session_guard.revert();
}

} // namespace kiv::tessor::model
