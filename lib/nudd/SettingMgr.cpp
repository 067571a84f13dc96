#include "nudd/SettingMgr.h"

#include "nudd/DspInterface.h"

#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"

#include <cmath>
#include <cstdio>

namespace nudd {

int SettingMgr::init(const std::string &plugin_name, double plugin_version, const std::string &manufacturer) {
  _section_name = basic::ConfKeyInterface::mangle_name(plugin_name) + "_config_section";
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.2lf", std::isfinite(plugin_version) ? plugin_version : 0.0);
  _version = buf;
  _autoload_ptr = std::make_unique<SettingAutoload>(*this);
  _autoload_ptr->set_pref_path(manufacturer + "/" + plugin_name);
  return 0;
}

int SettingMgr::init(const DspInterface &dsp) {
  const int ret = init(dsp.get_string_property("plugin_name"), dsp.get_property("plugin_version"),
                       dsp.get_string_property("manufacturer"));
  _dsp_ptr = &dsp;
  return ret;
}

void SettingMgr::restore() {
  _dsp_ptr = nullptr;
  _autoload_ptr.reset();
  _section_name.clear();
  _version.clear();
}

void SettingMgr::do_load_settings_pre(const basic::ConfKeyMulti &group, const std::string & /*path*/, int &result) {
  if (result == 0 && group.get_name() != _section_name) {
    result = Err_FOREIGN_SECTION;
  }
}

void SettingMgr::do_save_settings_pre(basic::ConfKeyMulti &group, const std::string & /*path*/, int &result) {
  if (result == 0) {
    group.set_name(_section_name);
    group.add_unique(basic::ConfKeyData("version", _version));
  }
}

} // namespace nudd
