#pragma once

#include "kiv/lurn/BlacklistMgrInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <string>

namespace kiv::lurn {

// The blacklist of the plug-in farm, kept in memory and in two text files of
// the plug-in cache folder: "lib_blacklist.txt" (library path and date line
// per entry) and "plug_blacklist.txt" (path, date and plug-in identifier).
// A date line is the 24-character text of kiv::util::Date::print.
//
// Entries match on the exact path (byte by byte) and on the date at whole
// seconds: the files keep whole seconds while file dates carry fractions.
// Reading files never fails to the caller (bad or missing files add
// nothing; a bad date ends the reading there). One thread at a time.
class BlacklistMgr : public BlacklistMgrInterface {
public:
  using FileRefSPtr = kiv::mem::SharedPtr<kiv::sys::FileRef>;

  static constexpr const char *_lib_list_filename_0 = "lib_blacklist.txt";
  static constexpr const char *_plug_list_filename_0 = "plug_blacklist.txt";
  static constexpr const char *_task_filename_0 = "scan_task.txt";

  // Null when the file does not exist.
  static FileRefSPtr collect_blacklist_lib_file(const kiv::sys::FileRef &folder);
  static FileRefSPtr collect_blacklist_plug_file(const kiv::sys::FileRef &folder);
  static FileRefSPtr collect_blacklist_task_file(const kiv::sys::FileRef &folder);
  // The folder's path, the delimiter and the name. Throw when the folder is gone.
  static std::string collect_blacklist_lib_path(const kiv::sys::FileRef &folder);
  static std::string collect_blacklist_plug_path(const kiv::sys::FileRef &folder);
  static std::string collect_blacklist_task_path(const kiv::sys::FileRef &folder);

  // Whether two dates name the same whole second.
  static bool is_same_date(const kiv::util::Date &a, const kiv::util::Date &b);

protected:
  void do_clear() override;
  void do_add_libs_from_blacklist_file(const kiv::sys::FileRef &file) override;
  void do_add_plugs_from_blacklist_file(const kiv::sys::FileRef &file) override;
  void do_add_from_task_file(const kiv::sys::FileRef &file) override;
  void do_add_lib(const std::string &lib_path, const kiv::util::Date &date) override;
  void do_add_plug(const std::string &plug_id, const std::string &lib_path, const kiv::util::Date &date) override;
  bool do_is_blacklisted(const std::string &plug_id) const override;
  bool do_is_blacklisted(const std::string &plug_id, const std::string &lib_path,
                         const kiv::util::Date &date) const override;
  bool do_is_blacklisted(const std::string &lib_path, const kiv::util::Date &date) const override;
  const LibInfoList &do_use_blacklist_lib() const override { return _blacklist_lib; }
  const PlugInfoList &do_use_blacklist_plug() const override { return _blacklist_plug; }
  int do_save_blacklist(const kiv::sys::FileRef &folder) override;

private:
  static int load_blacklist_file(std::string &text, const std::string &path);
  static int save_text_file(const std::string &text, const std::string &path);
  static FileRefSPtr collect_file(const kiv::sys::FileRef &folder, const char *name);
  static std::string collect_path(const kiv::sys::FileRef &folder, const char *name);
  int save_blacklist_lib(const kiv::sys::FileRef &folder);
  int save_blacklist_plug(const kiv::sys::FileRef &folder);

  LibInfoList _blacklist_lib;
  PlugInfoList _blacklist_plug;
};

} // namespace kiv::lurn
