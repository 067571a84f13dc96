#include "kiv/gesk/PluginCommonInterface.h"

#include "kiv/pibase/Err.h"

namespace kiv::gesk {

int PluginCommonInterface::do_plug_init() { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginCommonInterface::do_plug_restore() { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginCommonInterface::do_plug_save_state(void * /*chunk_ptr*/, StateNode *& /*head_ptr*/,
                                              std::int64_t & /*max_size*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginCommonInterface::do_plug_load_state(const StateNode * /*head_ptr*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginCommonInterface::do_host_signal_state_change() { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginCommonInterface::do_host_signal_pin_conf_change() { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginCommonInterface::do_host_get_transport_position(std::int64_t & /*sample_pos*/, double & /*beat*/,
                                                          int & /*bar_index*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

} // namespace kiv::gesk
