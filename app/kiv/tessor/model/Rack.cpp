#include "kiv/tessor/model/Rack.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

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

} // namespace kiv::tessor::model
