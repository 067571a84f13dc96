#pragma once

#include "kiv/lurn/BlacklistMgr.h"
#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/PluginFactoryFarmInterface.h"
#include "kiv/lurn/PluginFactoryInfoMgr.h"
#include "kiv/lurn/PluginInstancePool.h"
#include "kiv/lurn/ScanTaskMgr.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/smev/PluginFactory.h"
#include "kiv/sys/FileRef.h"
#include "kiv/util/Date.h"

#include <list>
#include <map>
#include <set>
#include <string>

namespace kiv::lurn {

class PluginInstanceCbInterface;
class SmevPluginDsp;
class SmevPluginFactoryCbInterface;
class SmevPluginViewCtrl;
class SmevPluginViewCtrlCbInterface;

// The engine's catalogue of Smev plug-ins: the library folders, their scan
// into a description cache (kept in the cache folder), the map from plug-in
// identifier to the library offering it, and the making of DSP and
// view-controller instances by identifier (the closest identifier a library
// offers when the exact one is unknown). Owns the instance pool, which keeps
// a library loaded while anything made from it lives.
//
// Of several libraries offering an identifier, the one in the folder listed
// last wins, then the library whose path sorts last.
//
// Plug-in code is untrusted: the scan and every look-up load only libraries
// found under a listed folder by the last scan and not on the library
// blacklist, and the scan never creates a blacklisted plug-in.
//
// No lock: used from the engine's non-real-time side, one call at a time.
class PluginFactoryFarm : public PluginFactoryFarmInterface {
public:
  using PluginType = kiv::smev::PluginFactory::PluginType;
  using FileRefSPtr = kiv::mem::SharedPtr<kiv::sys::FileRef>;

  class PlugShortInfo {
  public:
    std::string _dir_path;    // UTF-8 path of the listed folder
    int _priority_level = -1; // index of that folder in the list, -1 when unlisted
    std::string _fact_path;   // UTF-8 path of the library
    PluginType _type = kiv::smev::PluginFactory::PluginType_DSP;
  };

  using IdMap = std::map<std::string, PlugShortInfo>;
  using PluginIdList = std::map<std::string, PluginType>;
  // Folder UTF-8 path to the library files below it.
  using DirContentMap = std::map<std::string, FileRefList>;

  explicit PluginFactoryFarm(SmevPluginFactoryCbInterface &factory_cb);
  PluginFactoryFarm(const PluginFactoryFarm &) = delete;
  PluginFactoryFarm &operator=(const PluginFactoryFarm &) = delete;
  // Saves the cache when a cache path is set, then unmaps unused libraries.
  ~PluginFactoryFarm() override;

  // plug_id: in, and out as the identifier actually used.
  int instantiate_dsp(kiv::mem::SharedPtr<SmevPluginDsp> &dsp_sptr, std::string &plug_id,
                      PluginInstanceCbInterface &cb);
  int instantiate_viewctrl(kiv::mem::SharedPtr<SmevPluginViewCtrl> &vc_sptr, SmevPluginDsp *dsp_ptr,
                           const std::string &plug_id, SmevPluginViewCtrlCbInterface &cb);

  // A factory's progress during REFRESH. 0, or -2 for an unknown event.
  int refresh_callback(const char *scan_id_0, const char *disp_text_0,
                       kiv::smev::PluginFactory::RefreshCallbackEvtType evt_type, float eta);

protected:
  void do_set_cache_path(const FileRefSPtr &path_sptr) override;
  // Throws when an entry is not an existing folder; the list then stays.
  void do_set_lib_list(const FileRefList &lib_list) override;
  void do_get_lib_list(FileRefList &lib_list) const override;
  void do_scan_lib_list(bool force_flag, ComponentCbInterface &cb) override;
  bool do_check_rescan_needed() override;
  const SmevPluginSetInfo &do_use_plugin_set_info() const override;
  int do_test_plugin_id(PluginType type, std::string &found_id, const std::string &test_id) override;
  void do_set_scan_callback(PiFactFarmScanCbInterface *cb_ptr) override;
  const BlacklistMgrInterface &do_use_blacklist_mgr() const override { return _blacklist_mgr; }
  BlacklistMgrInterface &do_use_blacklist_mgr() override { return _blacklist_mgr; }

private:
  using FactorySPtr = kiv::mem::SharedPtr<PluginFactory>;

  // Identifier map and look-ups.
  int list_plugin_ids();
  int find_plugin_exact(std::string &fact_path, PluginType type, const std::string &plug_id);
  int find_plugin_approx(std::string &fact_path, PluginType type, std::string &found_id,
                         const std::string &plug_id);
  int find_plugin(std::string &fact_path, std::string &used_id, PluginType type, const std::string &plug_id);
  // Whether the library may run: found under a listed folder by the last
  // scan and not blacklisted at its current date.
  bool is_lib_allowed(const std::string &lib_path) const;
  bool is_lib_blacklisted(const kiv::sys::FileRef &lib) const;

  // Cache.
  int read_cached_data();
  int check_cached_dir_data(bool &flag);
  int check_cached_fact_data(const std::string &lib_path, bool &rescan);
  int save_data_to_cache();

  // Scan.
  void read_blacklist_data();
  void list_all_candidate_dll_files(DirContentMap &content_map) const;
  static void list_candidate_dll_files(FileRefList &file_list, const kiv::sys::FileRef &dir);
  int scan_dir_info(const std::string &dir_path);
  void scan_lib_files(const DirContentMap &rescan_map, ComponentCbInterface &cb);
  int scan_library(const kiv::sys::FileRef &lib, ComponentCbInterface &cb, const std::string &dir_path,
                   bool forced_flag);
  void refresh_library(PluginFactory &factory, const kiv::sys::FileRef &lib, const kiv::util::Date &lib_date);
  int scan_plugins_of_the_factory(const FactorySPtr &fact_sptr, SmevPluginSetInfoFactory &fact_info,
                                  ComponentCbInterface &cb);
  static int retrieve_plugin_list(PluginIdList &id_list, const SmevPluginSetInfoFactory &fact_info);
  int scan_one_plugin_of_the_factory(const FactorySPtr &fact_sptr, SmevPluginSetInfoFactory &fact_info,
                                     const std::string &plug_id, ComponentCbInterface &cb, PluginType type);

  FileRefList _dir_list;
  PluginFactoryInfoMgr _factory_info_mgr;
  PluginInstancePool _pool;
  bool _rescan_needed_flag = true;
  PiFactFarmScanCbInterface *_scan_cb_ptr = nullptr;
  FileRefSPtr _cache_path_sptr;
  IdMap _id_list;
  BlacklistMgr _blacklist_mgr;
  kiv::mem::SharedPtr<ScanTaskMgr> _scan_task_mgr_sptr;
  // UTF-8 paths of the libraries the last scan found under the listed folders.
  std::set<std::string> _scanned_lib_set;
};

} // namespace kiv::lurn
