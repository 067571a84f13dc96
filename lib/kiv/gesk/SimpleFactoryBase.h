#pragma once

#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescPluginList.h"
#include "kiv/gesk/DescProperties.h"
#include "kiv/gesk/PluginFactoryInterface.h"

#include <cstdint>

namespace kiv::gesk {

class SimpleFactoryBase;

// One plug-in a factory serves: the instantiator creates the instance,
// which fills the plug-in half of bdcp (and keeps the factory).
struct SimplePluginEntry {
  using InstFncPtr = void (*)(kiv::pibase::BidirComPoint &bdcp, SimpleFactoryBase &factory, const char *unique_id_0);

  InstFncPtr _inst_fnc_ptr;
  const char *_unique_id_0;
};

// A DSP plug-in and, optionally (null identifier), its view controller. A
// table ends with an entry whose DSP identifier is null.
struct SimpleComboEntry {
  SimplePluginEntry _dsp;
  SimplePluginEntry _gui;
};

// The factory of a library's built-in processors: serves a fixed table and
// describes it ('prop' and 'pils' parts). Construction installs the factory
// on the host's communication point. The table must outlive the factory.
class SimpleFactoryBase : public PluginFactoryInterface {
public:
  SimpleFactoryBase(kiv::pibase::BidirComPoint &bdcp, const SimpleComboEntry table[]);

  // CRC-32 (reflected 0xEDB88320, initial 0, no final inversion) over each
  // entry: 1 or 0 for a view controller, the DSP identifier, the view
  // identifier when there is one.
  std::uint32_t compute_plug_crc() const;
  bool has_viewctrl(int index) const;
  int get_nbr_plugins() const { return _nbr_plugins; }

protected:
  // The description: properties, then the plug-in list.
  int do_plug_describe(unsigned char *data, int &len) override;
  // Logged at warning level; 0.
  int do_plug_report_error(const char *txt) override;
  int do_plug_get_vendor_specific_data(void *&custom_ptr) override;
  int do_plug_get_call_context(void *data, long max_data_size, long magic_code) override;
  int do_host_report_error(const char *txt) override;
  int do_host_describe(unsigned char *data, int &len) override;
  int do_host_get_vendor_specific_data(void *&custom_ptr) override;
  int do_host_get_call_context(void *data, long max_data_size, long magic_code) override;

  int do_plug_refresh(const char *blacklist_0, RefreshType refresh_type) override;
  // DSP identifiers first, then view identifiers: 0 when the instantiator
  // filled the point, -14477 when not, -14482 for an unknown identifier.
  int do_plug_instantiate(const char *unique_id_0, kiv::pibase::BidirComPoint &bdcp) override;
  // An exact match is copied with its zero when len characters hold it (0,
  // len set to its length); else txt_0 is emptied, len set to the length
  // needed and -14499 returned. -14498 when nothing matches.
  int do_plug_find_closest_unique_id(const char *unique_id_0, char *txt_0, int &len) override;

  DescMain _description;
  DescPluginList _desc_plug_list;
  DescProperties _desc_properties;
  kiv::pibase::BidirComPoint &_bdcp;
  const SimpleComboEntry *_plug_arr_ptr;
  int _nbr_plugins = 0;
};

} // namespace kiv::gesk
