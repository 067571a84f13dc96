#include "kiv/gesk/SimplePluginDspBase.h"

#include "kiv/gesk/HelperCallHostComponent.h"
#include "kiv/gesk/HelperCallHostPlugin.h"
#include "kiv/gesk/HelperCallHostPluginDsp.h"
#include "kiv/gesk/HelperCallbackPluginDsp.h"

#include <utility>

namespace kiv::gesk {

SimplePluginDspBase::SimplePluginDspBase(kiv::pibase::BidirComPoint &bdcp, SimpleFactoryBase &factory,
                                         std::string plug_id)
    : _bdcp(bdcp), _factory(factory), _plug_id(std::move(plug_id)) {
  _description.add_desc_part(_desc_properties);
  _description.add_desc_part(_desc_unique_id);
  _description.add_desc_part(_desc_param_list);
  _description.add_desc_part(_desc_pin_conf_list);
  _desc_unique_id.set_id(_plug_id.c_str());
  _bdcp._plug_data_ptr = static_cast<PluginDspInterface *>(this);
  _bdcp._to_plug_fnc_ptr = &HelperCallbackPluginDsp::callback_from_host;
}

int SimplePluginDspBase::do_plug_describe(unsigned char *data, int &len) {
  return _description.conv_to_bin(data, len);
}

int SimplePluginDspBase::do_plug_destroy() {
  delete this;
  return 0;
}

int SimplePluginDspBase::do_plug_activate() {
  return plug_clear_buffers();
}

int SimplePluginDspBase::do_host_report_error(const char *txt) {
  return HelperCallHostComponent::report_error(_bdcp, txt);
}

int SimplePluginDspBase::do_host_describe(unsigned char *data, int &len) {
  return HelperCallHostComponent::describe(_bdcp, data, len);
}

int SimplePluginDspBase::do_host_get_vendor_specific_data(void *&custom_ptr) {
  return HelperCallHostComponent::get_vendor_specific_data(_bdcp, custom_ptr);
}

int SimplePluginDspBase::do_host_get_call_context(void *data, long max_data_size, long magic_code) {
  return HelperCallHostComponent::get_call_context(_bdcp, data, max_data_size, magic_code);
}

int SimplePluginDspBase::do_host_signal_state_change() {
  return HelperCallHostPlugin::signal_state_change(_bdcp);
}

int SimplePluginDspBase::do_host_signal_pin_conf_change() {
  return HelperCallHostPlugin::signal_pin_conf_change(_bdcp);
}

int SimplePluginDspBase::do_host_get_transport_position(std::int64_t &sample_pos, double &beat, int &bar_index) {
  return HelperCallHostPlugin::get_transport_position(_bdcp, sample_pos, beat, bar_index);
}

int SimplePluginDspBase::do_host_send_events_sync(const Event **evt_arr, long nbr_evt) {
  return HelperCallHostPluginDsp::send_events_sync(_bdcp, evt_arr, nbr_evt);
}

int SimplePluginDspBase::do_host_get_unique_note_id(int &note_id) {
  return HelperCallHostPluginDsp::get_unique_note_id(_bdcp, note_id);
}

int SimplePluginDspBase::do_host_signal_displayed_data_change() {
  return HelperCallHostPluginDsp::signal_displayed_data_change(_bdcp);
}

} // namespace kiv::gesk
