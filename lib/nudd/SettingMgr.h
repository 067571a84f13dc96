#pragma once

// The plug-in's setting manager: settings files whose group is named after
// the plug-in ("<mangled plugin_name>_config_section") and carries a
// "version" key, and the autoload of the latest file. Usable from init to
// restore; runs on the thread that asks (the host's GUI thread, or the one
// that calls the plug-in's init).

#include "basic/SettingMgrInterface.h"
#include "nudd/SettingAutoload.h"

#include <memory>
#include <string>

namespace nudd {

class DspInterface;

class SettingMgr : public basic::SettingMgrInterface {
public:
  // A file whose group belongs to another plug-in.
  static constexpr int Err_FOREIGN_SECTION = -3071;

  // Takes the DSP's "plugin_name", "plugin_version" and "manufacturer"
  // properties (the DSP's init of its settings passes them). Makes the
  // section name, the version text ("%.2lf") and a fresh autoload whose
  // preference path is "<manufacturer>/<plugin_name>". Answers 0.
  int init(const std::string &plugin_name, double plugin_version, const std::string &manufacturer);
  // The same from the DSP's "plugin_name", "plugin_version" and
  // "manufacturer" properties; the DSP is kept until restore.
  int init(const DspInterface &dsp);
  const DspInterface *use_dsp() const { return _dsp_ptr; }
  void restore();

  const std::string &get_section_name() const { return _section_name; }
  const std::string &get_version() const { return _version; }
  // Present from init to restore.
  SettingAutoload *use_autoload() { return _autoload_ptr.get(); }
  const SettingAutoload *use_autoload() const { return _autoload_ptr.get(); }

protected:
  void do_load_settings_pre(const basic::ConfKeyMulti &group, const std::string &path, int &result) override;
  void do_save_settings_pre(basic::ConfKeyMulti &group, const std::string &path, int &result) override;

private:
  const DspInterface *_dsp_ptr = nullptr;
  std::string _section_name;
  std::string _version;
  std::unique_ptr<SettingAutoload> _autoload_ptr;
};

} // namespace nudd
