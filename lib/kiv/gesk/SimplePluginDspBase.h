#pragma once

#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescParamList.h"
#include "kiv/gesk/DescPinConfList.h"
#include "kiv/gesk/DescProperties.h"
#include "kiv/gesk/DescUniqueId.h"
#include "kiv/gesk/PluginDspInterface.h"
#include "kiv/pibase/BidirComPoint.h"

#include <string>

namespace kiv::gesk {

class SimpleFactoryBase;

// The base of the built-in processors: owns the description and its four
// parts (properties, unique identifier, parameters, pin layouts, written in
// that order), installs itself on the communication point when constructed
// and sends host calls through it. Every operation it does not answer stays
// -1 (not implemented); a derived processor supplies do_plug_get_pin_conf
// and do_plug_process and fills the description parts in its constructor.
// Instances are created with new by their factory and deleted by DESTROY.
class SimplePluginDspBase : public PluginDspInterface {
public:
  SimplePluginDspBase(kiv::pibase::BidirComPoint &bdcp, SimpleFactoryBase &factory, std::string plug_id);
  SimplePluginDspBase(const SimplePluginDspBase &) = delete;
  SimplePluginDspBase &operator=(const SimplePluginDspBase &) = delete;
  ~SimplePluginDspBase() override = default;

protected:
  // -14499 with len unchanged when len is smaller than the description.
  int do_plug_describe(unsigned char *data, int &len) override;
  // Deletes the object.
  int do_plug_destroy() override;
  // Clears the buffers: the result of do_plug_clear_buffers.
  int do_plug_activate() override;

  int do_host_report_error(const char *txt) override;
  int do_host_describe(unsigned char *data, int &len) override;
  int do_host_get_vendor_specific_data(void *&custom_ptr) override;
  int do_host_get_call_context(void *data, long max_data_size, long magic_code) override;
  int do_host_signal_state_change() override;
  int do_host_signal_pin_conf_change() override;
  int do_host_get_transport_position(std::int64_t &sample_pos, double &beat, int &bar_index) override;
  int do_host_send_events_sync(const Event **evt_arr, long nbr_evt) override;
  int do_host_get_unique_note_id(int &note_id) override;
  int do_host_signal_displayed_data_change() override;

  DescMain _description;
  DescUniqueId _desc_unique_id;
  DescProperties _desc_properties;
  DescParamList _desc_param_list;
  DescPinConfList _desc_pin_conf_list;
  kiv::pibase::BidirComPoint &_bdcp;
  SimpleFactoryBase &_factory;
  const std::string _plug_id;
};

} // namespace kiv::gesk
