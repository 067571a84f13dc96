#include "kiv/tessor/model/Master.h"

#include "kiv/tessor/model/RackAudioOutput.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Master::Master(kiv::vorl::DocumentBase &document) : Rack(document) {}

void Master::declare() {
  kiv::vorl::ClassDescription<Master> &cdm = kiv::vorl::ClassDescription<Master>::use();
  cdm.set_name("kiv.tessor.Master");
  cdm.inherit<Rack>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

void Master::ext_init() {
  kiv::vorl::Args args;
  args.push(std::string("Volume")).push(std::string(MIXST_DSP_ID));
  auto it = _plugin_arr.insert(_plugin_arr.end(), args);
  if (it.is_end()) {
    return;
  }
  it->use_pin_conf().ext_set({2}, {2}, 0, 0);
  const double values[] = {0.75, 0.5, 0.0, 1.0, 0.0, -0.5, 0.0};
  Plugin::ParamDescList list;
  std::int32_t index = 0;
  for (const double value : values) {
    list.push_back(ParamDesc{PluginScope_MAIN, index++, value});
  }
  it->ext_init_params(list);
  ext_set_display_name("Master");
  if (Root *root = get_ancestor_ptr<Root>()) {
    if (RackAudioOutput *output = root->use_audio_output_rack()) {
      root->ext_add_connection(*this, 0, *output, 0);
    }
  }
  kiv::vorl::Args track_args;
  track_args.push(false);
  it->use_track_arr().insert(it->use_track_arr().end(), track_args);
}

} // namespace kiv::tessor::model
