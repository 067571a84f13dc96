#pragma once

#include "kiv/lurn/PluginFactoryInfoMgr.h"
#include "kiv/lurn/SmevPluginSetInfo.h"
#include "kiv/sys/FileRef.h"
#include "kiv/util/Date.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace kiv::lurn {

// The plug-in farm's side of its description cache: reading the cache files
// back, deciding whether the cache as a whole still matches the listed
// folders (folder check), whether one library's entry still matches its file
// (library check), and saving. The checks never fail to the caller: their
// findings are the flags they set and the INFO lines they log.
//
// Dates are file modification times taken as UTC dates; two dates are the
// same when they differ by at most _date_tolerance seconds (file systems
// that keep coarse times). Used by the farm's thread only.
class PluginFactoryCacheCheck {
public:
  using FileRefList = std::list<kiv::sys::FileRef>;
  using Blob = std::vector<std::uint8_t>;
  // Loads the library and gets its current factory description: 0 or an error.
  using DescribeFnc = std::function<int(Blob &desc, const kiv::sys::FileRef &lib)>;

  static constexpr double _date_tolerance = 2.0; // seconds

  PluginFactoryCacheCheck() = delete;

  // Fills mgr from the cache folder's files; what cannot be read is missing.
  // Always 0.
  static int read_cached_data(PluginFactoryInfoMgr &mgr, const kiv::sys::FileRef &cache_folder);
  // Sets flag when the cache cannot be trusted for the listed folders.
  // Always 0; flag is set to false first.
  static int check_cached_dir_data(bool &flag, const SmevPluginSetInfo &info, const FileRefList &dir_list);
  // Sets rescan when the library's entry no longer matches its file. A
  // cached description with a CRC calls describe_fnc to compare it with the
  // library's current one. Always 0.
  static int check_cached_fact_data(const std::string &lib_path, bool &rescan, const SmevPluginSetInfo &info,
                                    const DescribeFnc &describe_fnc);
  // The save's result, or Err_EXCEPTION (logged).
  static int save_data_to_cache(PluginFactoryInfoMgr &mgr, const kiv::sys::FileRef &cache_folder);

  // The modification date of the file or folder at path; false when missing.
  static bool read_date(kiv::util::Date &date, const std::string &path);
  static kiv::util::Date make_date(const kiv::sys::FileRef &file);
  // txt made fit for a log argument (SmevCmdSender::make_log_safe): texts
  // that plug-ins or file names supply cannot forge log lines.
  static std::string escape_for_log(const std::string &txt);
  // The reference's path as stored, without touching the disk (the entry may
  // be gone).
  static std::string get_path(const kiv::sys::FileRef &file);
};

} // namespace kiv::lurn
