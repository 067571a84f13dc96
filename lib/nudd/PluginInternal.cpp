#include "nudd/PluginInternal.h"

#include <stdexcept>

namespace nudd {

void PluginInternal::register_param(ParamSPtr param_sptr, int index) {
  if (index >= 0 && index != _nbr_param) {
    throw std::logic_error("nudd::PluginInternal::register_param(): erroneous index.");
  }
  _param_arr.push_back(std::move(param_sptr));
  ++_nbr_param;
}

std::string PluginInternal::get_pref_path() const { return "Dranvek/" + get_string_property("plugin_name"); }

void PluginInternal::restore_plugin_internal() {
  _param_arr.clear();
  _nbr_param = 0;
}

void PluginInternal::do_get_program_parameters(ProgramSlot &prog) {
  prog.set_nbr_param(_nbr_param);
  for (int i = 0; i < _nbr_param; ++i) {
    prog.set_param(i, _param_arr[static_cast<size_t>(i)]->get_norm_val());
  }
}

} // namespace nudd
