#include "kiv/tessor/model/ClientPluginData.h"

#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/Note.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

ClientPluginData::ClientPluginData(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _user_id(document), _enabled_flag(document), _current_event_ref(document),
      _virtual_midi_port(document), _monitoring(document), _record_raw_cc_flag(document), _state(document) {}

void ClientPluginData::ctor(kiv::vorl::Args &args) {
  _user_id = get_user_id();
  _enabled_flag = true;
  _record_raw_cc_flag = true;
  _monitoring = Monitoring_AUTO;
  _virtual_midi_port.ctor(args);
}

void ClientPluginData::declare() {
  kiv::vorl::EnumDescription<ClientPluginData::Monitoring> &desc =
      kiv::vorl::EnumDescription<ClientPluginData::Monitoring>::use();
  desc.set_name("kiv.tessor.ClientPluginData.Monitoring");
  desc.push_enum_desc(Monitoring_OFF, "Monitoring_OFF");
  desc.push_enum_desc(Monitoring_AUTO, "Monitoring_AUTO");
  desc.push_enum_desc(Monitoring_ON, "Monitoring_ON");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<ClientPluginData> &cdm = kiv::vorl::ClassDescription<ClientPluginData>::use();
  cdm.set_name("kiv.tessor.ClientPluginData");
  cdm.push_var_desc(&ClientPluginData::_user_id, "_user_id");
  cdm.push_var_desc(&ClientPluginData::_enabled_flag, "_enabled_flag");
  cdm.push_var_desc(&ClientPluginData::_current_event_ref, "_current_event_ref");
  cdm.push_var_desc(&ClientPluginData::_virtual_midi_port, "_virtual_midi_port");
  cdm.push_var_desc(&ClientPluginData::_monitoring, "_monitoring");
  cdm.push_var_desc(&ClientPluginData::_record_raw_cc_flag, "_record_raw_cc_flag");
  cdm.push_var_desc(&ClientPluginData::_state, "_state");
  kiv::vorl::ClassDescManager::declare(cdm);
}

void ClientPluginData::ext_update_current_event(const TemporalEvent &event) {
  const Plugin *owner = get_ancestor_ptr<Plugin>();
  if (owner == nullptr || event.get_ancestor_ptr<Plugin>() != owner) {
    return;
  }
  if (dynamic_cast<const Note *>(&event) != nullptr || dynamic_cast<const MidiEvent *>(&event) != nullptr ||
      dynamic_cast<const AutomationPoint *>(&event) != nullptr) {
    _current_event_ref = event.get_ref();
  }
}

TemporalEvent *ClientPluginData::get_current_event_ptr() const {
  const std::int64_t ref = _current_event_ref.get();
  return ref != 0 ? use_document().get_object<TemporalEvent>(ref) : nullptr;
}

bool ClientPluginData::current_event_changed() const { return _current_event_ref.did_ref_change(); }

void ClientPluginData::join_set_state(const kiv::smev::Plugin::StateNode *nodes) {
  Plugin *owner = get_ancestor_ptr<Plugin>();
  if (owner == nullptr) {
    return;
  }
  kiv::vorl::TxSessionGuard &guard = owner->use_session_guard();
  if (guard.can_join()) {
    Plugin::ext_set_state(_state, nodes, 1, 1);
    return;
  }
  if (!guard.start()) {
    return;
  }
  Plugin::ext_set_state(_state, nodes, 1, 1);
  guard.commit();
}

} // namespace kiv::tessor::model
