#pragma once

#include "kiv/sys/FileRef.h"
#include "kiv/util/Date.h"

#include <string>
#include <vector>

namespace kiv::lurn {

// The libraries and single plug-ins that must not be loaded, each tied to
// the library file's modification date: a new version of a library lifts
// its entry. Public operations forward to the do_ operations unchanged.
class BlacklistMgrInterface {
public:
  class LibInfo {
  public:
    std::string _lib_path; // UTF-8, as the scan names it
    kiv::util::Date _mod_date;
  };

  class PlugInfo {
  public:
    LibInfo _lib_info;
    std::string _plug_id;
  };

  using LibInfoList = std::vector<LibInfo>;
  using PlugInfoList = std::vector<PlugInfo>;

  virtual ~BlacklistMgrInterface() = default;

  void clear() { do_clear(); }
  void add_libs_from_blacklist_file(const kiv::sys::FileRef &file) { do_add_libs_from_blacklist_file(file); }
  void add_plugs_from_blacklist_file(const kiv::sys::FileRef &file) { do_add_plugs_from_blacklist_file(file); }
  void add_from_task_file(const kiv::sys::FileRef &file) { do_add_from_task_file(file); }
  void add_lib(const std::string &lib_path, const kiv::util::Date &date) { do_add_lib(lib_path, date); }
  void add_plug(const std::string &plug_id, const std::string &lib_path, const kiv::util::Date &date) {
    do_add_plug(plug_id, lib_path, date);
  }
  // In any library.
  bool is_blacklisted(const std::string &plug_id) const { return do_is_blacklisted(plug_id); }
  bool is_blacklisted(const std::string &plug_id, const std::string &lib_path, const kiv::util::Date &date) const {
    return do_is_blacklisted(plug_id, lib_path, date);
  }
  // The library itself.
  bool is_blacklisted(const std::string &lib_path, const kiv::util::Date &date) const {
    return do_is_blacklisted(lib_path, date);
  }
  const LibInfoList &use_blacklist_lib() const { return do_use_blacklist_lib(); }
  const PlugInfoList &use_blacklist_plug() const { return do_use_blacklist_plug(); }
  // folder: the plug-in cache folder.
  int save_blacklist(const kiv::sys::FileRef &folder) { return do_save_blacklist(folder); }

protected:
  virtual void do_clear() = 0;
  virtual void do_add_libs_from_blacklist_file(const kiv::sys::FileRef &file) = 0;
  virtual void do_add_plugs_from_blacklist_file(const kiv::sys::FileRef &file) = 0;
  virtual void do_add_from_task_file(const kiv::sys::FileRef &file) = 0;
  virtual void do_add_lib(const std::string &lib_path, const kiv::util::Date &date) = 0;
  virtual void do_add_plug(const std::string &plug_id, const std::string &lib_path, const kiv::util::Date &date) = 0;
  virtual bool do_is_blacklisted(const std::string &plug_id) const = 0;
  virtual bool do_is_blacklisted(const std::string &plug_id, const std::string &lib_path,
                                 const kiv::util::Date &date) const = 0;
  virtual bool do_is_blacklisted(const std::string &lib_path, const kiv::util::Date &date) const = 0;
  virtual const LibInfoList &do_use_blacklist_lib() const = 0;
  virtual const PlugInfoList &do_use_blacklist_plug() const = 0;
  virtual int do_save_blacklist(const kiv::sys::FileRef &folder) = 0;
};

} // namespace kiv::lurn
