#pragma once

#include "kiv/lurn/SmevPluginSetInfo.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/sys/FileRef.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
}

namespace kiv::lurn {

// Reads and writes the plug-in information cache of one folder: a folder
// file "dir_list.dat" ("KSDC", version 1: the scanned folders and their
// dates) and one "fact-NNNNN.dat" file per scanned library ("KSFC",
// version 1: library path, folder, date, factory description, plug-in
// descriptions). "plug-NNNNN.dat" files (library path, then one plug-in
// description) are read, never written. Everything is big-endian.
//
// The files are untrusted: every count is checked against the bytes left
// before anything is sized, files of 100 MiB or more are refused, and a
// damaged file costs what it holds, never the caller (the engine rescans
// what it cannot find). Results are 0 or a negative kiv::lurn::Err code
// (-11452 for bad data), or a code of the description reader.
//
// A plain object for one load or one save, used by one thread at a time.
class PluginFactoryInfoMgr {
public:
  using FileRefSPtr = kiv::mem::SharedPtr<kiv::sys::FileRef>;
  using FileRefList = std::list<kiv::sys::FileRef>;

  static constexpr const char *_dir_filename_0 = "dir_list.dat";
  static constexpr const char *_file_prefix_fact_0 = "fact-";
  static constexpr const char *_file_prefix_plug_0 = "plug-";
  static constexpr const char *_file_ext_0 = ".dat";
  static constexpr std::uint32_t _header_dir_fcc = 0x4B534443; // "KSDC"
  static constexpr std::int32_t _header_dir_version = 1;
  static constexpr std::uint32_t _header_factory_fcc = 0x4B534643; // "KSFC"
  static constexpr std::int32_t _header_factory_version = 1;
  // Cache files of this size or more are refused.
  static constexpr std::int64_t _max_file_size = std::int64_t(100) << 20;

  PluginFactoryInfoMgr() = default;
  virtual ~PluginFactoryInfoMgr() = default;

  void clear() { _ps_info.clear(); }
  // The folder map does not count.
  bool is_empty() const { return _ps_info.use_fact_map().empty(); }
  const SmevPluginSetInfo &use_plugin_set_info() const { return _ps_info; }
  SmevPluginSetInfo &use_plugin_set_info() { return _ps_info; }

  // Deletes the folder file and every "fact-"/"plug-" file of the folder
  // (nothing else), then writes the folder file and fact-00000.dat onwards
  // in map order. Stops at the first failure.
  int save_info_to_cache(const kiv::sys::FileRef &folder);

  // Any failure empties the whole folder map.
  int add_dir_from_cache_file(const kiv::sys::FileRef &file);
  // What was read before a failure stays.
  int add_fact_from_cache_file(const kiv::sys::FileRef &file);
  // -11482 when the library it names has no factory entry.
  int add_plug_from_cache_file(const kiv::sys::FileRef &file);

  // Null when the folder holds no "dir_list.dat".
  static FileRefSPtr collect_cache_dir_file(const kiv::sys::FileRef &folder);
  // The folder's own files (not its sub-folders') named "fact-*.dat" (fact)
  // or "plug-*.dat" (plug), in listing order.
  static void collect_cache_files(FileRefList &list, const kiv::sys::FileRef &folder, bool fact, bool plug);
  // Keeps the files numbered 0, 1, 2, ... up to the first gap, in that
  // order; of two files with the same number the first listed wins.
  static void filter_cache_file_list(FileRefList &list);
  // The number that starts at the first decimal digit of the name, or -1.
  static int find_cache_file_index(const kiv::sys::FileRef &file);

private:
  static int load_cache_file(std::vector<std::uint8_t> &buffer, const std::string &path);
  static int write_cache_file(const std::vector<std::uint8_t> &buffer, const std::string &path);
  static std::string make_cache_file_path(const std::string &folder_path, const char *prefix, int counter);

  int read_dir_file(const std::string &path);
  int read_fact_file(const std::string &path);
  int read_plug_file(const std::string &path);
  // Decodes one plug-in description and stores it under its identifier.
  static int add_plug_desc(SmevPluginSetInfoFactory &fact, const std::uint8_t *data_ptr, std::uint32_t len);

  int save_dir_info_to_cache(const SmevPluginSetInfo::DirMap &dir_map, const std::string &folder_path);
  int save_fact_info_to_cache(const std::string &lib_path, const SmevPluginSetInfoFactory &fact,
                              const std::string &folder_path, int &file_counter, int &plug_counter);

  SmevPluginSetInfo _ps_info;
};

} // namespace kiv::lurn
