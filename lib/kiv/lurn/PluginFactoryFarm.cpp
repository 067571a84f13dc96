#include "kiv/lurn/PluginFactoryFarm.h"

#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescPluginList.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/PluginFactoryCacheCheck.h"
#include "kiv/lurn/SmevPluginDsp.h"
#include "kiv/lurn/SmevPluginViewCtrl.h"
#include "kiv/lurn/SmevScanCbDsp.h"
#include "kiv/lurn/SmevScanCbViewCtrl.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Chk.h"
#include "kiv/sys/DynLibLoader.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/tools1/DllScanner.h"

#include <cstring>
#include <exception>
#include <stdexcept>

namespace kiv::lurn {

namespace {

constexpr int INFO = kiv::odbg::Debugger::Level_INFO;

using Cache = PluginFactoryCacheCheck;

std::string esc(const std::string &txt) { return Cache::escape_for_log(txt); }

} // namespace

PluginFactoryFarm::PluginFactoryFarm(SmevPluginFactoryCbInterface &factory_cb) : _pool(factory_cb) {}

PluginFactoryFarm::~PluginFactoryFarm() {
  if (_cache_path_sptr.get() != nullptr) {
    try {
      if (save_data_to_cache() != 0) {
        KIV_LOG_ERR("dtor(): failed to save plug-in data to cache.");
      }
    } catch (...) {
      KIV_LOG_ERR("dtor(): Exception while saving plug-in data to cache.");
      KIV_LOG_ERR("dtor(): failed to save plug-in data to cache.");
    }
  }
  try {
    kiv::sys::DynLibLoader::use_instance().unload_unused_dll();
  } catch (...) {
    KIV_LOG_ERR("dtor(): unload_unused_dll() threw an exception.");
  }
}

// ---- Client's settings -------------------------------------------------

void PluginFactoryFarm::do_set_cache_path(const FileRefSPtr &path_sptr) {
  // The path first: it throws when the folder is gone, leaving all as it was.
  const std::string task_path = BlacklistMgr::collect_blacklist_task_path(*path_sptr);
  _scan_task_mgr_sptr = kiv::mem::SharedPtr<ScanTaskMgr>(new ScanTaskMgr(task_path));
  _cache_path_sptr = path_sptr;
}

void PluginFactoryFarm::do_set_lib_list(const FileRefList &lib_list) {
  for (const auto &dir : lib_list) {
    const auto fresh_sptr = kiv::sys::FileRefFactory::from_utf8_path(Cache::get_path(dir));
    if (fresh_sptr.get() == nullptr || !fresh_sptr->get_info().is_directory()) {
      throw std::runtime_error("kiv::lurn::PluginFactoryFarm::set_lib_list(): List contains a non-directory path.");
    }
  }
  _dir_list = lib_list;
}

void PluginFactoryFarm::do_get_lib_list(FileRefList &lib_list) const { lib_list = _dir_list; }

const SmevPluginSetInfo &PluginFactoryFarm::do_use_plugin_set_info() const {
  return _factory_info_mgr.use_plugin_set_info();
}

void PluginFactoryFarm::do_set_scan_callback(PiFactFarmScanCbInterface *cb_ptr) { _scan_cb_ptr = cb_ptr; }

// ---- Identifiers -------------------------------------------------------

int PluginFactoryFarm::list_plugin_ids() {
  _id_list.clear();

  std::map<std::string, int> priority_map;
  int index = 0;
  for (const auto &dir : _dir_list) {
    priority_map[Cache::get_path(dir)] = index;
    ++index;
  }

  int ret = 0;
  for (const auto &[lib_path, fact] : _factory_info_mgr.use_plugin_set_info().use_fact_map()) {
    const auto prio_it = priority_map.find(fact.use_dir_path());
    const int priority = (prio_it == priority_map.end()) ? -1 : prio_it->second;

    kiv::gesk::DescMain desc;
    kiv::gesk::DescPluginList plug_list;
    desc.add_desc_part(plug_list);
    ret = desc.conv_from_bin(fact.use_info());
    if (ret != 0) {
      break;
    }
    for (int pos = 0; pos < plug_list.get_nbr_plugins(); ++pos) {
      const std::string &id = plug_list.get_plug_id(pos);
      const auto it = _id_list.find(id);
      if (it == _id_list.end() || it->second._priority_level <= priority) {
        _id_list[id] = PlugShortInfo{fact.use_dir_path(), priority, lib_path, plug_list.get_plug_type(pos)};
      }
    }
  }

  KIV_LOG(INFO, "list_plugin_ids(): The %1% following plug-ins were found:", static_cast<int>(_id_list.size()));
  for (const auto &entry : _id_list) {
    KIV_LOG(INFO, "%1%", esc(entry.first).c_str());
  }
  return ret;
}

int PluginFactoryFarm::find_plugin_exact(std::string &fact_path, PluginType type, const std::string &plug_id) {
  const auto it = _id_list.find(plug_id);
  if (it != _id_list.end() && it->second._type == type) {
    fact_path = it->second._fact_path;
    return 0;
  }
  KIV_LOG_ERR("find_plugin_exact(): Cannot find plug-in for SMEV identifier %1%", esc(plug_id).c_str());
  return Err_PLUGIN_ID_NOT_FOUND;
}

int PluginFactoryFarm::find_plugin_approx(std::string &fact_path, PluginType /*type*/, std::string &found_id,
                                          const std::string &plug_id) {
  fact_path.clear();
  // The identifier comes from a shared project and picks native code to run.
  const bool id_ok_flag = plug_id.find('\0') == std::string::npos &&
                          kiv::smev::Chk::check_plug_id_str(plug_id.c_str(), '\0') == 0;
  if (id_ok_flag) {
    for (const auto &entry : _factory_info_mgr.use_plugin_set_info().use_fact_map()) {
      const std::string &lib_path = entry.first;
      if (!is_lib_allowed(lib_path)) {
        continue;
      }
      const auto lib_sptr = kiv::sys::FileRefFactory::from_utf8_path(lib_path);
      if (lib_sptr.get() == nullptr) {
        continue;
      }
      FactorySPtr fact_sptr;
      if (_pool.get_factory_for_lib(fact_sptr, *lib_sptr) != 0 || fact_sptr.get() == nullptr) {
        continue;
      }
      std::list<std::string> id_list;
      if (fact_sptr->find_closest_unique_id(id_list, plug_id) == 0 && !id_list.empty()) {
        found_id = id_list.front();
        fact_path = lib_path;
        KIV_LOG(INFO, "find_plugin_approx(): Found plug-in for SMEV identifier \"%1%\" (factory \"%2%\", id \"%3%\")",
                esc(plug_id).c_str(), esc(lib_path).c_str(), esc(found_id).c_str());
        return 0;
      }
    }
  }
  KIV_LOG_ERR("find_plugin_approx(): Cannot find plug-in for SMEV identifier %1%", esc(plug_id).c_str());
  return Err_PLUGIN_ID_NOT_FOUND;
}

int PluginFactoryFarm::find_plugin(std::string &fact_path, std::string &used_id, PluginType type,
                                   const std::string &plug_id) {
  used_id = plug_id;
  int ret = find_plugin_exact(fact_path, type, plug_id);
  if (ret == Err_PLUGIN_ID_NOT_FOUND) {
    ret = find_plugin_approx(fact_path, type, used_id, plug_id);
  }
  return ret;
}

int PluginFactoryFarm::do_test_plugin_id(PluginType type, std::string &found_id, const std::string &test_id) {
  std::string fact_path;
  int ret = find_plugin_exact(fact_path, type, test_id);
  if (ret == Err_PLUGIN_ID_NOT_FOUND) {
    std::string closest;
    ret = find_plugin_approx(fact_path, type, closest, test_id);
    found_id = (ret == 0) ? closest : std::string();
  }
  return ret;
}

bool PluginFactoryFarm::is_lib_allowed(const std::string &lib_path) const {
  if (_scanned_lib_set.find(lib_path) == _scanned_lib_set.end()) {
    return false;
  }
  bool listed_flag = false;
  for (const auto &dir : _dir_list) {
    const std::string dir_path = Cache::get_path(dir);
    const std::string prefix = (dir_path == "/") ? dir_path : dir_path + "/";
    if (lib_path.compare(0, prefix.size(), prefix) == 0) {
      listed_flag = true;
      break;
    }
  }
  if (!listed_flag) {
    return false;
  }
  const auto lib_sptr = kiv::sys::FileRefFactory::from_utf8_path(lib_path);
  return lib_sptr.get() != nullptr && !is_lib_blacklisted(*lib_sptr);
}

bool PluginFactoryFarm::is_lib_blacklisted(const kiv::sys::FileRef &lib) const {
  return _blacklist_mgr.is_blacklisted(Cache::get_path(lib), Cache::make_date(lib));
}

// ---- Instances ---------------------------------------------------------

int PluginFactoryFarm::instantiate_dsp(kiv::mem::SharedPtr<SmevPluginDsp> &dsp_sptr, std::string &plug_id,
                                       PluginInstanceCbInterface &cb) {
  std::string fact_path;
  std::string used_id;
  int ret = find_plugin(fact_path, used_id, kiv::smev::PluginFactory::PluginType_DSP, plug_id);
  if (ret != 0) {
    return ret;
  }
  const auto lib_sptr = kiv::sys::FileRefFactory::from_utf8_path(fact_path);
  if (lib_sptr.get() == nullptr || !is_lib_allowed(fact_path)) {
    KIV_LOG_ERR("instantiate_dsp(): Cannot open factory file \"%1%\".", esc(fact_path).c_str());
    return Err_CANNOT_OPEN_FACTORY_FILE;
  }
  FactorySPtr fact_sptr;
  ret = _pool.get_factory_for_lib(fact_sptr, *lib_sptr);
  if (ret != 0) {
    return ret;
  }
  ret = fact_sptr->instantiate_dsp(dsp_sptr, used_id, false, fact_sptr, cb);
  if (ret != 0) {
    return ret;
  }
  _pool.add_plugin(*dsp_sptr);
  plug_id = used_id;
  return 0;
}

int PluginFactoryFarm::instantiate_viewctrl(kiv::mem::SharedPtr<SmevPluginViewCtrl> &vc_sptr, SmevPluginDsp *dsp_ptr,
                                            const std::string &plug_id, SmevPluginViewCtrlCbInterface &cb) {
  std::string fact_path;
  std::string used_id;
  int ret = find_plugin(fact_path, used_id, kiv::smev::PluginFactory::PluginType_CONTROLLER, plug_id);
  if (ret != 0) {
    return ret;
  }
  const auto lib_sptr = kiv::sys::FileRefFactory::from_utf8_path(fact_path);
  if (lib_sptr.get() == nullptr || !is_lib_allowed(fact_path)) {
    KIV_LOG_ERR("instantiate_viewctrl(): Cannot open factory file \"%1%\".", esc(fact_path).c_str());
    return Err_CANNOT_OPEN_FACTORY_FILE;
  }
  FactorySPtr fact_sptr;
  ret = _pool.get_factory_for_lib(fact_sptr, *lib_sptr);
  if (ret != 0) {
    return ret;
  }
  ret = fact_sptr->instantiate_viewctrl(vc_sptr, dsp_ptr, used_id, fact_sptr, cb);
  if (ret != 0) {
    return ret;
  }
  _pool.add_plugin(*vc_sptr);
  return 0;
}

// ---- Cache -------------------------------------------------------------

int PluginFactoryFarm::read_cached_data() {
  return Cache::read_cached_data(_factory_info_mgr, *_cache_path_sptr);
}

int PluginFactoryFarm::check_cached_dir_data(bool &flag) {
  return Cache::check_cached_dir_data(flag, _factory_info_mgr.use_plugin_set_info(), _dir_list);
}

int PluginFactoryFarm::check_cached_fact_data(const std::string &lib_path, bool &rescan) {
  return Cache::check_cached_fact_data(
      lib_path, rescan, _factory_info_mgr.use_plugin_set_info(),
      [this](Cache::Blob &desc, const kiv::sys::FileRef &lib) {
        FactorySPtr fact_sptr;
        int ret = _pool.get_factory_for_lib(fact_sptr, lib);
        if (ret == 0) {
          ret = fact_sptr->describe(desc);
        }
        return ret;
      });
}

int PluginFactoryFarm::save_data_to_cache() { return Cache::save_data_to_cache(_factory_info_mgr, *_cache_path_sptr); }

bool PluginFactoryFarm::do_check_rescan_needed() {
  check_cached_dir_data(_rescan_needed_flag);
  return _rescan_needed_flag;
}

// ---- Scan --------------------------------------------------------------

void PluginFactoryFarm::do_scan_lib_list(bool force_flag, ComponentCbInterface &cb) {
  _factory_info_mgr.clear();

  bool invalid_flag = true;
  if (_cache_path_sptr.get() != nullptr &&
      BlacklistMgr::collect_blacklist_task_file(*_cache_path_sptr).get() == nullptr) {
    read_cached_data();
    invalid_flag = _factory_info_mgr.is_empty();
    if (!invalid_flag) {
      check_cached_dir_data(invalid_flag);
    }
  }

  DirContentMap rescan_map;
  if (invalid_flag || force_flag) {
    if (invalid_flag) {
      KIV_LOG(INFO, "do_scan_lib_list(): Cache content looks invalid. Rescanning all plug-ins.");
    }
    list_all_candidate_dll_files(rescan_map);
    _factory_info_mgr.clear();
  }

  scan_lib_files(rescan_map, cb);
  list_plugin_ids();

  if (_cache_path_sptr.get() != nullptr && save_data_to_cache() != 0) {
    KIV_LOG_ERR("do_scan_lib_list(): failed to save plug-in data to cache.");
  }
  _rescan_needed_flag = false;
}

void PluginFactoryFarm::read_blacklist_data() {
  const kiv::sys::FileRef &folder = *_cache_path_sptr;
  const auto lib_file_sptr = BlacklistMgr::collect_blacklist_lib_file(folder);
  if (lib_file_sptr.get() != nullptr) {
    _blacklist_mgr.add_libs_from_blacklist_file(*lib_file_sptr);
  }
  const auto plug_file_sptr = BlacklistMgr::collect_blacklist_plug_file(folder);
  if (plug_file_sptr.get() != nullptr) {
    _blacklist_mgr.add_plugs_from_blacklist_file(*plug_file_sptr);
  }
  const auto task_file_sptr = BlacklistMgr::collect_blacklist_task_file(folder);
  if (task_file_sptr.get() != nullptr) {
    _blacklist_mgr.add_from_task_file(*task_file_sptr);
  }
  if (_blacklist_mgr.save_blacklist(folder) != 0) {
    KIV_LOG_ERR("do_scan_lib_list(): failed to save blacklist data.");
  }
}

void PluginFactoryFarm::list_all_candidate_dll_files(DirContentMap &content_map) const {
  for (const auto &dir : _dir_list) {
    FileRefList file_list;
    try {
      list_candidate_dll_files(file_list, dir);
    } catch (const std::exception &) {
      // A folder gone since set_lib_list: scan_dir_info reports it.
      file_list.clear();
    }
    content_map[Cache::get_path(dir)] = file_list;
  }
}

void PluginFactoryFarm::list_candidate_dll_files(FileRefList &file_list, const kiv::sys::FileRef &dir) {
  const kiv::tools1::DllScanner scanner(dir, "");
  const auto &found = scanner.get_file_ref_list();
  file_list.assign(found.begin(), found.end());
}

int PluginFactoryFarm::scan_dir_info(const std::string &dir_path) {
  kiv::util::Date date;
  if (!Cache::read_date(date, dir_path)) {
    KIV_LOG_ERR("scan_dir_info(): Cannot open directory \"%1%\".", esc(dir_path).c_str());
    return Err_CANNOT_OPEN_DIRECTORY;
  }
  _factory_info_mgr.use_plugin_set_info().use_dir_map()[dir_path] = date;
  return 0;
}

void PluginFactoryFarm::scan_lib_files(const DirContentMap &rescan_map, ComponentCbInterface &cb) {
  if (_cache_path_sptr.get() != nullptr) {
    read_blacklist_data();
  }

  DirContentMap content_map;
  list_all_candidate_dll_files(content_map);
  _scanned_lib_set.clear();

  auto &fact_map = _factory_info_mgr.use_plugin_set_info().use_fact_map();
  for (const auto &[dir_path, file_list] : content_map) {
    if (scan_dir_info(dir_path) != 0) {
      continue;
    }
    for (const auto &lib : file_list) {
      try {
        bool forced_flag = false;
        for (const auto &entry : rescan_map) {
          for (const auto &other : entry.second) {
            forced_flag = forced_flag || (other == lib);
          }
        }
        const std::string lib_path = lib.to_utf8_path();
        const kiv::util::Date lib_date = Cache::make_date(lib);
        _scanned_lib_set.insert(lib_path);
        // A library that crashed a scan or was banned is neither loaded nor
        // kept in the cache until a new version of it comes.
        if (_blacklist_mgr.is_blacklisted(lib_path, lib_date)) {
          fact_map.erase(lib_path);
          if (_scan_cb_ptr != nullptr) {
            _scan_cb_ptr->skip_lib(lib);
          }
          continue;
        }
        if (_scan_task_mgr_sptr.get() != nullptr) {
          _scan_task_mgr_sptr->begin_lib(lib_path, lib_date);
        }
        scan_library(lib, cb, dir_path, forced_flag);
        if (_scan_task_mgr_sptr.get() != nullptr) {
          _scan_task_mgr_sptr->end_lib();
        }
      } catch (...) {
        KIV_LOG_ERR("scan_lib_files(): File cannot be reached (missing or access problems). Skipped.");
      }
    }
  }

  if (_scan_task_mgr_sptr.get() != nullptr) {
    _scan_task_mgr_sptr->remove_task_file();
  }
}

int PluginFactoryFarm::scan_library(const kiv::sys::FileRef &lib, ComponentCbInterface &cb,
                                    const std::string &dir_path, bool forced_flag) {
  FactorySPtr fact_sptr;
  int ret = _pool.get_factory_for_lib(fact_sptr, lib);
  if (ret != 0 || fact_sptr.get() == nullptr) {
    if (_scan_cb_ptr != nullptr) {
      _scan_cb_ptr->skip_lib(lib);
    }
  } else {
    const std::string lib_path = lib.to_utf8_path();
    const kiv::util::Date lib_date = Cache::make_date(lib);
    refresh_library(*fact_sptr, lib, lib_date);

    bool rescan = forced_flag;
    if (!forced_flag && check_cached_fact_data(lib_path, rescan) != 0) {
      KIV_LOG(INFO, "scan_library (): Error checking cached data for lib %1%", esc(lib_path).c_str());
      rescan = true;
    }

    if (rescan) {
      SmevPluginSetInfoFactory::Blob desc;
      ret = fact_sptr->describe(desc);
      if (ret == 0) {
        SmevPluginSetInfoFactory fact_info;
        fact_info.set_data(desc, lib_date, dir_path);
        ret = scan_plugins_of_the_factory(fact_sptr, fact_info, cb);
        if (ret == 0) {
          _factory_info_mgr.use_plugin_set_info().use_fact_map()[lib_path] = fact_info;
        }
      }
    }
  }

  fact_sptr.destroy();
  kiv::sys::DynLibLoader::use_instance().unload_unused_dll();
  return ret;
}

void PluginFactoryFarm::refresh_library(PluginFactory &factory, const kiv::sys::FileRef &lib,
                                        const kiv::util::Date &lib_date) {
  const std::string lib_path = lib.to_utf8_path();
  std::string blacklist;
  for (const auto &entry : _blacklist_mgr.use_blacklist_plug()) {
    // The list files keep whole seconds.
    if (entry._lib_info._lib_path == lib_path && BlacklistMgr::is_same_date(entry._lib_info._mod_date, lib_date)) {
      blacklist += entry._plug_id;
      blacklist += "\n";
    }
  }
  if (factory.refresh(blacklist.c_str(), kiv::smev::PluginFactory::RefreshType_USE_CACHE) != 0) {
    KIV_LOG_ERR("refresh_library(): Calling refresh() on %1% failed", esc(lib_path).c_str());
  }
}

int PluginFactoryFarm::retrieve_plugin_list(PluginIdList &id_list, const SmevPluginSetInfoFactory &fact_info) {
  id_list.clear();
  kiv::gesk::DescMain desc;
  kiv::gesk::DescPluginList plug_list;
  desc.add_desc_part(plug_list);
  int ret = desc.conv_from_bin(fact_info.use_info());
  if (ret != 0) {
    return ret;
  }
  for (int pos = 0; pos < plug_list.get_nbr_plugins(); ++pos) {
    const std::string &id = plug_list.get_plug_id(pos);
    if (!id_list.emplace(id, plug_list.get_plug_type(pos)).second) {
      KIV_LOG_ERR("Plug-in \"%1%\" appears at least twice in this factory. This is disgusting.", esc(id).c_str());
      ret = Err_INVALID_PLUGIN_LIST;
    }
  }
  return ret;
}

int PluginFactoryFarm::scan_plugins_of_the_factory(const FactorySPtr &fact_sptr, SmevPluginSetInfoFactory &fact_info,
                                                   ComponentCbInterface &cb) {
  const kiv::sys::FileRef lib = fact_sptr->get_lib_file_ref();
  if (_scan_cb_ptr != nullptr) {
    _scan_cb_ptr->begin_lib(lib);
  }
  PluginIdList id_list;
  const int ret = retrieve_plugin_list(id_list, fact_info);

  const std::string lib_path = lib.to_utf8_path();
  const kiv::util::Date lib_date = Cache::make_date(lib);
  const auto nbr = static_cast<float>(id_list.size());
  int index = 0;
  int nbr_ok = 0;
  for (const auto &[id, type] : id_list) {
    if (_scan_cb_ptr != nullptr) {
      _scan_cb_ptr->validate(id, static_cast<float>(index) / nbr);
    }
    ++index;
    // A plug-in that crashed a scan is not created again in that library file.
    if (_blacklist_mgr.is_blacklisted(id, lib_path, lib_date)) {
      continue;
    }
    if (_scan_task_mgr_sptr.get() != nullptr) {
      _scan_task_mgr_sptr->begin_plug(id);
    }
    const int ret_one = scan_one_plugin_of_the_factory(fact_sptr, fact_info, id, cb, type);
    if (_scan_task_mgr_sptr.get() != nullptr) {
      _scan_task_mgr_sptr->end_plug();
    }
    if (ret_one == 0) {
      ++nbr_ok;
    }
  }

  if (_scan_cb_ptr != nullptr) {
    _scan_cb_ptr->end_lib(nbr_ok);
  }
  return ret;
}

int PluginFactoryFarm::scan_one_plugin_of_the_factory(const FactorySPtr &fact_sptr,
                                                      SmevPluginSetInfoFactory &fact_info, const std::string &plug_id,
                                                      ComponentCbInterface &cb, PluginType type) {
  if (_scan_cb_ptr != nullptr) {
    _scan_cb_ptr->begin_plugin(plug_id);
  }
  SmevScanCbDsp cb_dsp(cb);
  SmevScanCbViewCtrl cb_vc(cb);
  SmevPluginSetInfoFactory::Blob desc;
  int ret = 0;
  if (type == kiv::smev::PluginFactory::PluginType_CONTROLLER) {
    kiv::mem::SharedPtr<SmevPluginViewCtrl> vc_sptr;
    ret = fact_sptr->instantiate_viewctrl(vc_sptr, nullptr, plug_id, fact_sptr, cb_vc);
    if (ret == 0) {
      if (vc_sptr->describe(desc) == 0) {
        fact_info.use_plug_map()[plug_id] = desc;
      }
    }
  } else {
    kiv::mem::SharedPtr<SmevPluginDsp> dsp_sptr;
    ret = fact_sptr->instantiate_dsp(dsp_sptr, plug_id, true, fact_sptr, cb_dsp);
    if (ret == 0) {
      if (dsp_sptr->describe(desc) == 0) {
        fact_info.use_plug_map()[plug_id] = desc;
      }
    }
  }
  if (ret != 0) {
    KIV_LOG_ERR("scan_one_plugin_of_the_factory(): Cannot instantiate plug-in \"%1%\" from library \"%2%\".",
                esc(plug_id).c_str(), esc(fact_sptr->get_lib_file_ref().to_utf8_path()).c_str());
  }
  if (_scan_cb_ptr != nullptr) {
    _scan_cb_ptr->end_plugin(ret == 0);
  }
  return ret;
}

int PluginFactoryFarm::refresh_callback(const char *scan_id_0, const char * /*disp_text_0*/,
                                        kiv::smev::PluginFactory::RefreshCallbackEvtType evt_type, float eta) {
  const std::string scan_id = (scan_id_0 != nullptr) ? std::string(scan_id_0) : std::string();
  int ret = 0;
  switch (evt_type) {
  case kiv::smev::PluginFactory::RefreshCallbackEvtType_BEGIN:
    if (_scan_task_mgr_sptr.get() != nullptr) {
      _scan_task_mgr_sptr->begin_plug(scan_id);
    }
    break;
  case kiv::smev::PluginFactory::RefreshCallbackEvtType_SUCCESS:
  case kiv::smev::PluginFactory::RefreshCallbackEvtType_FAILURE:
    if (_scan_task_mgr_sptr.get() != nullptr) {
      _scan_task_mgr_sptr->end_plug();
    }
    break;
  default:
    ret = kiv::pibase::Err_GENERIC_FAILURE;
    break;
  }
  if (_scan_cb_ptr != nullptr) {
    _scan_cb_ptr->refresh(scan_id, eta);
  }
  return ret;
}

} // namespace kiv::lurn
