#include "kiv/gesk/SimpleFactoryBase.h"

#include "kiv/gesk/HelperCallHostComponent.h"
#include "kiv/gesk/HelperCallbackFactory.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Err.h"

#include <array>
#include <cstring>
#include <exception>

namespace kiv::gesk {

namespace {

constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    }
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> crc_table = make_crc_table();

std::uint32_t crc_add(std::uint32_t crc, const std::uint8_t *data, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i) {
    crc = crc_table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

std::uint32_t crc_add_str(std::uint32_t crc, const char *txt_0) {
  return crc_add(crc, reinterpret_cast<const std::uint8_t *>(txt_0), std::strlen(txt_0));
}

bool is_same(const char *a_0, const char *b_0) { return a_0 != nullptr && std::strcmp(a_0, b_0) == 0; }

} // namespace

SimpleFactoryBase::SimpleFactoryBase(kiv::pibase::BidirComPoint &bdcp, const SimpleComboEntry table[])
    : _bdcp(bdcp), _plug_arr_ptr(table) {
  _description.add_desc_part(_desc_properties);
  _description.add_desc_part(_desc_plug_list);
  _bdcp._plug_data_ptr = static_cast<PluginFactoryInterface *>(this);
  _bdcp._to_plug_fnc_ptr = &HelperCallbackFactory::callback_from_host;
  if (table == nullptr) {
    return;
  }
  for (const SimpleComboEntry *entry_ptr = table; entry_ptr->_dsp._unique_id_0 != nullptr; ++entry_ptr) {
    const char *dsp_id_0 = entry_ptr->_dsp._unique_id_0;
    _desc_plug_list.add_plugin(kiv::smev::PluginFactory::PluginType_DSP, dsp_id_0);
    if (const char *gui_id_0 = entry_ptr->_gui._unique_id_0; gui_id_0 != nullptr) {
      _desc_plug_list.add_plugin(kiv::smev::PluginFactory::PluginType_CONTROLLER, gui_id_0);
      _desc_plug_list.add_link(dsp_id_0, gui_id_0);
    }
    ++_nbr_plugins;
  }
}

std::uint32_t SimpleFactoryBase::compute_plug_crc() const {
  std::uint32_t crc = 0;
  for (int i = 0; i < _nbr_plugins; ++i) {
    const SimpleComboEntry &entry = _plug_arr_ptr[i];
    const std::uint8_t gui_flag = has_viewctrl(i) ? 1 : 0;
    crc = crc_add(crc, &gui_flag, 1);
    crc = crc_add_str(crc, entry._dsp._unique_id_0);
    if (gui_flag != 0) {
      crc = crc_add_str(crc, entry._gui._unique_id_0);
    }
  }
  return crc;
}

bool SimpleFactoryBase::has_viewctrl(int index) const {
  return index >= 0 && index < _nbr_plugins && _plug_arr_ptr[index]._gui._unique_id_0 != nullptr;
}

int SimpleFactoryBase::do_plug_describe(unsigned char *data, int &len) { return _description.conv_to_bin(data, len); }

int SimpleFactoryBase::do_plug_report_error(const char *txt) {
  KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "do_plug_report_error(): %1%", txt == nullptr ? "" : txt);
  return 0;
}

int SimpleFactoryBase::do_plug_get_vendor_specific_data(void *& /*custom_ptr*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int SimpleFactoryBase::do_plug_get_call_context(void * /*data*/, long /*max_data_size*/, long /*magic_code*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int SimpleFactoryBase::do_host_report_error(const char *txt) {
  return HelperCallHostComponent::report_error(_bdcp, txt);
}

int SimpleFactoryBase::do_host_describe(unsigned char *data, int &len) {
  return HelperCallHostComponent::describe(_bdcp, data, len);
}

int SimpleFactoryBase::do_host_get_vendor_specific_data(void *&custom_ptr) {
  return HelperCallHostComponent::get_vendor_specific_data(_bdcp, custom_ptr);
}

int SimpleFactoryBase::do_host_get_call_context(void *data, long max_data_size, long magic_code) {
  return HelperCallHostComponent::get_call_context(_bdcp, data, max_data_size, magic_code);
}

int SimpleFactoryBase::do_plug_refresh(const char * /*blacklist_0*/, RefreshType /*refresh_type*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int SimpleFactoryBase::do_plug_instantiate(const char *unique_id_0, kiv::pibase::BidirComPoint &bdcp) {
  if (unique_id_0 == nullptr) {
    return kiv::smev::Err_INVALID_ID;
  }
  const SimplePluginEntry *plug_ptr = nullptr;
  for (int i = 0; i < _nbr_plugins && plug_ptr == nullptr; ++i) {
    if (is_same(_plug_arr_ptr[i]._dsp._unique_id_0, unique_id_0)) {
      plug_ptr = &_plug_arr_ptr[i]._dsp;
    }
  }
  for (int i = 0; i < _nbr_plugins && plug_ptr == nullptr; ++i) {
    if (is_same(_plug_arr_ptr[i]._gui._unique_id_0, unique_id_0)) {
      plug_ptr = &_plug_arr_ptr[i]._gui;
    }
  }
  if (plug_ptr == nullptr) {
    return kiv::smev::Err_INVALID_ID;
  }
  if (plug_ptr->_inst_fnc_ptr != nullptr) {
    try {
      plug_ptr->_inst_fnc_ptr(bdcp, *this, plug_ptr->_unique_id_0);
    } catch (const std::exception &e) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "SimpleFactoryBase::do_plug_instantiate(): Exception \"%1%\".",
              e.what());
    } catch (...) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "SimpleFactoryBase::do_plug_instantiate(): Exception.");
    }
  }
  if (bdcp._to_plug_fnc_ptr == nullptr || bdcp._plug_data_ptr == nullptr) {
    return kiv::smev::Err_CANNOT_INSTANTIATE;
  }
  return 0;
}

int SimpleFactoryBase::do_plug_find_closest_unique_id(const char *unique_id_0, char *txt_0, int &len) {
  if (unique_id_0 == nullptr) {
    return kiv::smev::Err_NOT_FOUND;
  }
  try {
    const char *found_0 = nullptr;
    for (int i = 0; i < _nbr_plugins && found_0 == nullptr; ++i) {
      const SimpleComboEntry &entry = _plug_arr_ptr[i];
      if (is_same(entry._dsp._unique_id_0, unique_id_0)) {
        found_0 = entry._dsp._unique_id_0;
      } else if (is_same(entry._gui._unique_id_0, unique_id_0)) {
        found_0 = entry._gui._unique_id_0;
      }
    }
    if (found_0 == nullptr) {
      return kiv::smev::Err_NOT_FOUND;
    }
    const std::size_t found_len = std::strlen(found_0);
    if (txt_0 != nullptr && len >= 0 && found_len <= static_cast<std::size_t>(len)) {
      std::memcpy(txt_0, found_0, found_len + 1);
      len = static_cast<int>(found_len);
      return 0;
    }
    if (txt_0 != nullptr && len >= 0) {
      txt_0[0] = '\0';
    }
    len = static_cast<int>(found_len);
    return kiv::smev::Err_NO_ROOM;
  } catch (...) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "do_plug_find_closest_unique_id(): Exception.");
    return kiv::pibase::Err_GENERIC_FAILURE;
  }
}

} // namespace kiv::gesk
