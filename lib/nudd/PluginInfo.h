#pragma once

// The single static description of a plug-in. Each plug-in library defines
// use_instance with its own values.

#include <cstdint>
#include <string>

namespace nudd {

class PluginInfo {
public:
  enum PluginType : int { PluginType_EFFECT = 0, PluginType_INSTRUMENT = 1 };

  struct Desc {
    std::int32_t company_fcc_id = 0;
    std::int32_t company_fcc_id_rtas = 0;
    std::string company_name;
    std::string rtas_company_name;
    std::int32_t plugin_fcc_id = 0;
    std::string plugin_path;
    std::string plugin_path_suffix_win_vst;
    std::string plugin_path_suffix_win_wa2;
    std::string plugin_name;
    PluginType plugin_type = PluginType_EFFECT;
    std::int32_t version_au = 0;
    std::int32_t version_int = 0;
    float version_float = 0;
    bool is_au_automation_old = false;
    bool is_preset_shared = false;
    bool is_nrpn_erroneous = false;
  };

  explicit PluginInfo(Desc desc) : _desc(std::move(desc)) {}
  virtual ~PluginInfo() = default;

  // Defined by each plug-in library.
  static const PluginInfo &use_instance();

  std::int32_t company_fcc_id() const { return _desc.company_fcc_id; }
  std::int32_t company_fcc_id_rtas() const { return _desc.company_fcc_id_rtas; }
  const std::string &company_name() const { return _desc.company_name; }
  const std::string &rtas_company_name() const { return _desc.rtas_company_name; }
  std::int32_t plugin_fcc_id() const { return _desc.plugin_fcc_id; }
  const std::string &plugin_path() const { return _desc.plugin_path; }
  const std::string &plugin_path_suffix_win_vst() const { return _desc.plugin_path_suffix_win_vst; }
  const std::string &plugin_path_suffix_win_wa2() const { return _desc.plugin_path_suffix_win_wa2; }
  const std::string &plugin_name() const { return _desc.plugin_name; }
  PluginType plugin_type() const { return _desc.plugin_type; }
  std::int32_t version_au() const { return _desc.version_au; }
  std::int32_t version_int() const { return _desc.version_int; }
  float version_float() const { return _desc.version_float; }
  bool is_au_automation_old() const { return _desc.is_au_automation_old; }
  bool is_preset_shared() const { return _desc.is_preset_shared; }
  bool is_nrpn_erroneous() const { return _desc.is_nrpn_erroneous; }

private:
  Desc _desc;
};

} // namespace nudd
