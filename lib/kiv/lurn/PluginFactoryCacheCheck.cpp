#include "kiv/lurn/PluginFactoryCacheCheck.h"

#include "kiv/gesk/DescFactCrc.h"
#include "kiv/gesk/DescMain.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/SmevCmdSender.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/TimeZoneType.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>

namespace kiv::lurn {

namespace {

constexpr int INFO = kiv::odbg::Debugger::Level_INFO;

} // namespace

int PluginFactoryCacheCheck::read_cached_data(PluginFactoryInfoMgr &mgr, const kiv::sys::FileRef &cache_folder) {
  const auto dir_file_sptr = PluginFactoryInfoMgr::collect_cache_dir_file(cache_folder);
  if (dir_file_sptr.get() != nullptr) {
    mgr.add_dir_from_cache_file(*dir_file_sptr);
  }

  FileRefList fact_list;
  PluginFactoryInfoMgr::collect_cache_files(fact_list, cache_folder, true, false);
  PluginFactoryInfoMgr::filter_cache_file_list(fact_list);
  for (const auto &file : fact_list) {
    mgr.add_fact_from_cache_file(file);
  }

  FileRefList plug_list;
  PluginFactoryInfoMgr::collect_cache_files(plug_list, cache_folder, false, true);
  PluginFactoryInfoMgr::filter_cache_file_list(plug_list);
  for (const auto &file : plug_list) {
    mgr.add_plug_from_cache_file(file);
  }
  return 0;
}

int PluginFactoryCacheCheck::check_cached_dir_data(bool &flag, const SmevPluginSetInfo &info,
                                                   const FileRefList &dir_list) {
  flag = false;
  const auto &dir_map = info.use_dir_map();
  std::map<std::string, bool> has_lib_map;

  for (const auto &dir : dir_list) {
    const std::string path = get_path(dir);
    has_lib_map[path] = false;
    kiv::util::Date disk_date;
    if (!read_date(disk_date, path)) {
      // A listed folder that vanished: what the cache holds for it is stale.
      KIV_LOG(INFO, "check_cached_data (): Containing directory not found on disk: %1%", escape_for_log(path).c_str());
      flag = true;
      continue;
    }
    const auto it = dir_map.find(path);
    if (it == dir_map.end() || disk_date.compute_duration_since(it->second) > _date_tolerance) {
      KIV_LOG(INFO, "check_cached_data (): Containing directory date is more recent than cached date: %1%",
              escape_for_log(path).c_str());
      flag = true;
    }
  }

  if (!flag) {
    for (const auto &[lib_path, fact] : info.use_fact_map()) {
      kiv::util::Date date;
      if (!read_date(date, lib_path)) {
        KIV_LOG(INFO, "check_cached_data (): File not found on disk: %1%", escape_for_log(lib_path).c_str());
        continue;
      }
      const std::string &dir_path = fact.use_dir_path();
      if (!read_date(date, dir_path)) {
        KIV_LOG(INFO, "check_cached_data (): Containing directory not found on disk: %1%", escape_for_log(dir_path).c_str());
        continue;
      }
      const auto it = has_lib_map.find(dir_path);
      if (it == has_lib_map.end()) {
        KIV_LOG(INFO, "check_cached_data (): Containing directory not found in cache: %1%", escape_for_log(dir_path).c_str());
        continue;
      }
      it->second = true;
    }
  }

  if (!flag) {
    for (const auto &[dir_path, has_lib] : has_lib_map) {
      if (!has_lib) {
        KIV_LOG(INFO, "check_cached_data (): No factory found in directory %1%. It looks suspicious. Full rescan requested.",
                escape_for_log(dir_path).c_str());
        flag = true;
        break;
      }
    }
  }
  return 0;
}

int PluginFactoryCacheCheck::check_cached_fact_data(const std::string &lib_path, bool &rescan,
                                                    const SmevPluginSetInfo &info, const DescribeFnc &describe_fnc) {
  const std::string path_esc = escape_for_log(lib_path);
  const char *const path_0 = path_esc.c_str();
  const auto &fact_map = info.use_fact_map();
  const auto it = fact_map.find(lib_path);
  if (it == fact_map.end()) {
    KIV_LOG(INFO, "check_cached_data (): No cached data found for %1%", path_0);
    rescan = true;
    return 0;
  }
  const SmevPluginSetInfoFactory &fact = it->second;

  kiv::util::Date lib_date;
  const bool lib_found_flag = read_date(lib_date, lib_path);
  if (!lib_found_flag) {
    KIV_LOG(INFO, "check_cached_data (): File not found on disk: %1%", path_0);
    rescan = true;
  }

  if (!rescan) {
    kiv::util::Date dir_date;
    if (!read_date(dir_date, fact.use_dir_path())) {
      KIV_LOG(INFO, "check_cached_data (): Containing directory not found on disk: %1%",
              escape_for_log(fact.use_dir_path()).c_str());
      rescan = true;
    } else if (std::fabs(lib_date.compute_duration_since(fact.use_date())) > _date_tolerance) {
      KIV_LOG(INFO, "check_cached_data (): File date is different of cached date: %1%", path_0);
      rescan = true;
    }
  }

  if (!rescan) {
    kiv::gesk::DescMain desc;
    kiv::gesk::DescFactCrc crc;
    desc.add_desc_part(crc);
    if (desc.conv_from_bin(fact.use_info()) != 0) {
      KIV_LOG(INFO, "check_cached_data (): Illformed XML description found in cache for: %1%", path_0);
      rescan = true;
    } else if (crc.has_crc()) {
      const std::uint32_t cached_crc = crc.get_crc();
      // A part absent from a description keeps its content: clear it so a
      // description without CRC reads as one.
      crc.clear();
      Blob new_info;
      int ret = -1;
      const auto lib_sptr = kiv::sys::FileRefFactory::from_utf8_path(lib_path);
      if (lib_sptr.get() != nullptr && describe_fnc) {
        ret = describe_fnc(new_info, *lib_sptr);
      }
      if (ret == 0) {
        ret = desc.conv_from_bin(new_info);
      }
      if (ret != 0) {
        KIV_LOG(INFO, "check_cached_data (): Cannot get XML description for: %1%", path_0);
        rescan = true;
      } else if (!crc.has_crc()) {
        KIV_LOG(INFO, "check_cached_data (): Missing CRC: %1%", path_0);
        rescan = true;
      } else if (crc.get_crc() != cached_crc) {
        KIV_LOG(INFO, "check_cached_data (): Different CRC (file: %2Xm8rw0%, cache: %3Xm8rw0%): %1%", path_0,
                crc.get_crc(), cached_crc);
        rescan = true;
      }
    }
  }

  if (rescan) {
    KIV_LOG(INFO, "check_cached_data (): Rescan requested for %1%", path_0);
  }
  return 0;
}

int PluginFactoryCacheCheck::save_data_to_cache(PluginFactoryInfoMgr &mgr, const kiv::sys::FileRef &cache_folder) {
  try {
    return mgr.save_info_to_cache(cache_folder);
  } catch (const std::exception &e) {
    KIV_LOG_ERR("save_data_to_cache(): exception \"%1%\"", e.what());
  } catch (...) {
    KIV_LOG_ERR("save_data_to_cache(): exception.");
  }
  return Err_EXCEPTION;
}

bool PluginFactoryCacheCheck::read_date(kiv::util::Date &date, const std::string &path) {
  const auto file_sptr = kiv::sys::FileRefFactory::from_utf8_path(path);
  if (file_sptr.get() == nullptr) {
    return false;
  }
  date = make_date(*file_sptr);
  return true;
}

kiv::util::Date PluginFactoryCacheCheck::make_date(const kiv::sys::FileRef &file) {
  return kiv::util::Date(file.get_info().get_modification_date(), kiv::sys::TimeZoneType_UTC);
}

std::string PluginFactoryCacheCheck::escape_for_log(const std::string &txt) {
  return SmevCmdSender::make_log_safe(std::string_view(txt));
}

std::string PluginFactoryCacheCheck::get_path(const kiv::sys::FileRef &file) {
  kiv::sys::FileRef::Storage data;
  file.save(data);
  return std::string(data.begin(), data.end());
}

} // namespace kiv::lurn
