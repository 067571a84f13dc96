#include "kiv/tessor/model/Rack.h"

#include "kiv/tessor/model/Root.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"

namespace kiv::tessor::model {

Rack::Rack(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _display_name(document), _plugin_arr(document), _post_plugin_arr(document),
      _connection_coll(document), _send_arr(document), _sample_ref(document), _position_x(document),
      _position_y(document), _client_data_coll(document) {
  _display_name.set_inline(true);
  _display_name.push_encoder_escaped_ascii();
}

void Rack::declare() {
  kiv::vorl::ClassDescription<Rack> &cdm = kiv::vorl::ClassDescription<Rack>::use();
  cdm.set_name("kiv.tessor.Rack");
  cdm.push_var_desc(&Rack::_display_name, "_display_name");
  cdm.push_var_desc(&Rack::_plugin_arr, "_plugin_arr");
  cdm.push_var_desc(&Rack::_post_plugin_arr, "_post_plugin_arr");
  cdm.push_var_desc(&Rack::_connection_coll, "_connection_coll");
  cdm.push_var_desc(&Rack::_send_arr, "_send_arr");
  cdm.push_var_desc(&Rack::_sample_ref, "_sample_ref");
  cdm.push_var_desc(&Rack::_position_x, "_position_x");
  cdm.push_var_desc(&Rack::_position_y, "_position_y");
  cdm.push_var_desc(&Rack::_client_data_coll, "_client_data_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

bool Rack::operator<(const Rack &other) const {
  if (Root *root = get_ancestor_ptr<Root>()) {
    if (const ClientData *client_data = root->use_self_client_data()) {
      const Selection &selection = client_data->use_selection_plugin_rack();
      const bool this_flag = selection.contains(*this);
      const bool other_flag = selection.contains(other);
      if (this_flag != other_flag) {
        return other_flag;
      }
    }
  }
  return get_ref() < other.get_ref();
}

ClientRackData *Rack::use_self_client_data() const {
  const kiv::vorl::DocumentBase &document = use_document();
  if (auto *cached = document.get_object<ClientRackData>(_self_client_data_ref)) {
    return cached;
  }
  _self_client_data_ref = 0;
  for (const ClientRackData &record : _client_data_coll) {
    if (record._user_id == document.get_user_id()) {
      _self_client_data_ref = record.get_ref();
      return const_cast<ClientRackData *>(&record);
    }
  }
  return nullptr;
}

bool Rack::is_shrink() const {
  const ClientRackData *self = use_self_client_data();
  return self != nullptr && self->_shrink_flag;
}

double Rack::get_shrink_factor() const {
  const ClientRackData *self = use_self_client_data();
  return self != nullptr ? static_cast<double>(self->_shrink_factor) : 1.0;
}

} // namespace kiv::tessor::model
