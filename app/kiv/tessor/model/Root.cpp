#include "kiv/tessor/model/Root.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Root::Root(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _client_data_coll(document), _client_audio_midi_data_coll(document),
      _tempo_coll(document), _signature_coll(document), _rack_arr(document), _connection_coll(document),
      _sample_coll(document) {}

void Root::declare() {
  kiv::vorl::ClassDescription<Root> &cdm = kiv::vorl::ClassDescription<Root>::use();
  cdm.set_name("kiv.tessor.Root");
  cdm.push_var_desc(&Root::_client_data_coll, "_client_data_coll");
  cdm.push_var_desc(&Root::_client_audio_midi_data_coll, "_client_audio_midi_data_coll");
  cdm.push_var_desc(&Root::_tempo_coll, "_tempo_coll");
  cdm.push_var_desc(&Root::_signature_coll, "_signature_coll");
  cdm.push_var_desc(&Root::_rack_arr, "_rack_arr");
  cdm.push_var_desc(&Root::_connection_coll, "_connection_coll");
  cdm.push_var_desc(&Root::_sample_coll, "_sample_coll");
  cdm.enable_root(FORMAT_VERSION);
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
