#pragma once

#include "kiv/lurn/BlacklistMgrInterface.h"
#include "kiv/lurn/ComponentCbInterface.h"
#include "kiv/lurn/PiFactFarmScanCbInterface.h"
#include "kiv/lurn/SmevPluginSetInfo.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/smev/PluginFactory.h"
#include "kiv/sys/FileRef.h"

#include <list>
#include <string>

namespace kiv::lurn {

// The engine's finder of plug-in libraries as its client sees it: where to
// look, where to cache, scanning, what was found, and the blacklist.
// Public operations forward to the do_ operations unchanged.
class PluginFactoryFarmInterface {
public:
  using FileRefList = std::list<kiv::sys::FileRef>;

  virtual ~PluginFactoryFarmInterface() = default;

  void set_cache_path(const kiv::mem::SharedPtr<kiv::sys::FileRef> &path_sptr) { do_set_cache_path(path_sptr); }
  // Folders and library files.
  void set_lib_list(const FileRefList &lib_list) { do_set_lib_list(lib_list); }
  void get_lib_list(FileRefList &lib_list) const { do_get_lib_list(lib_list); }
  void scan_lib_list(bool force_flag, ComponentCbInterface &cb) { do_scan_lib_list(force_flag, cb); }
  bool check_rescan_needed() { return do_check_rescan_needed(); }
  const SmevPluginSetInfo &use_plugin_set_info() const { return do_use_plugin_set_info(); }
  int test_plugin_id(kiv::smev::PluginFactory::PluginType type, std::string &found_id, const std::string &test_id) {
    return do_test_plugin_id(type, found_id, test_id);
  }
  // Null for none.
  void set_scan_callback(PiFactFarmScanCbInterface *cb_ptr) { do_set_scan_callback(cb_ptr); }
  const BlacklistMgrInterface &use_blacklist_mgr() const { return do_use_blacklist_mgr(); }
  BlacklistMgrInterface &use_blacklist_mgr() { return do_use_blacklist_mgr(); }

protected:
  virtual void do_set_cache_path(const kiv::mem::SharedPtr<kiv::sys::FileRef> &path_sptr) = 0;
  virtual void do_set_lib_list(const FileRefList &lib_list) = 0;
  virtual void do_get_lib_list(FileRefList &lib_list) const = 0;
  virtual void do_scan_lib_list(bool force_flag, ComponentCbInterface &cb) = 0;
  virtual bool do_check_rescan_needed() = 0;
  virtual const SmevPluginSetInfo &do_use_plugin_set_info() const = 0;
  virtual int do_test_plugin_id(kiv::smev::PluginFactory::PluginType type, std::string &found_id,
                                const std::string &test_id) = 0;
  virtual void do_set_scan_callback(PiFactFarmScanCbInterface *cb_ptr) = 0;
  virtual const BlacklistMgrInterface &do_use_blacklist_mgr() const = 0;
  virtual BlacklistMgrInterface &do_use_blacklist_mgr() = 0;
};

} // namespace kiv::lurn
