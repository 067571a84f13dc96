#include "kiv/tessor/model/PluginPinConf.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PluginPinConf::PluginPinConf(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _audio_pin_in_conf(document), _audio_pin_out_conf(document),
      _nbr_data_pins_in(document), _nbr_data_pins_out(document) {}

void PluginPinConf::declare() {
  kiv::vorl::ClassDescription<PluginPinConf> &cdm = kiv::vorl::ClassDescription<PluginPinConf>::use();
  cdm.set_name("kiv.tessor.PluginPinConf");
  cdm.push_var_desc(&PluginPinConf::_audio_pin_in_conf, "_audio_pin_in_conf");
  cdm.push_var_desc(&PluginPinConf::_audio_pin_out_conf, "_audio_pin_out_conf");
  cdm.push_var_desc(&PluginPinConf::_nbr_data_pins_in, "_nbr_data_pins_in");
  cdm.push_var_desc(&PluginPinConf::_nbr_data_pins_out, "_nbr_data_pins_out");
  kiv::vorl::ClassDescManager::declare(cdm);
}

namespace {

void set_counts(kiv::vorl::Array<kiv::vorl::Int64> &arr, const std::vector<std::int64_t> &counts) {
  std::vector<std::int64_t> held;
  for (const kiv::vorl::Int64 &count : arr) {
    held.push_back(count);
  }
  if (held == counts) {
    return;
  }
  arr.clear();
  for (const std::int64_t count : counts) {
    arr.insert(arr.end(), kiv::vorl::ClassDescription<kiv::vorl::Int64>::use());
    arr.back() = count;
  }
}

} // namespace

void PluginPinConf::ext_set(const std::vector<std::int64_t> &in, const std::vector<std::int64_t> &out,
                            std::int64_t nbr_data_in, std::int64_t nbr_data_out) {
  set_counts(_audio_pin_in_conf, in);
  set_counts(_audio_pin_out_conf, out);
  _nbr_data_pins_in = nbr_data_in;
  _nbr_data_pins_out = nbr_data_out;
}

} // namespace kiv::tessor::model
