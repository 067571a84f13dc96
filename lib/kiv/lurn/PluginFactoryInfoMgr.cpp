#include "kiv/lurn/PluginFactoryInfoMgr.h"

#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescUniqueId.h"
#include "kiv/lurn/Err.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/sys/File.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FileRefOp.h"
#include "kiv/sys/FilesystemSpec.h"
#include "kiv/tools1/FileScanner.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/FileFilter.h"
#include "kiv/util/StringFilter.h"

#include <climits>
#include <exception>
#include <map>

namespace kiv::lurn {

namespace {

constexpr std::uint32_t DATE_SIZE = 16;
constexpr std::uint32_t STRING_SIZE_MIN = 4;

std::string dir_delimiter() {
  return std::string(1, kiv::sys::FilesystemSpec::use_instance().get_default_dir_delimiter());
}

kiv::util::FileFilter make_prefix_filter(const char *prefix) {
  kiv::util::StringFilter name;
  name.push_back(prefix);
  name.push_back_wild_card();
  name.push_back(PluginFactoryInfoMgr::_file_ext_0);
  kiv::util::FileFilter filter;
  filter.filter_directory(kiv::util::FileFilter::Filter_EXCLUDE);
  filter.push(name);
  return filter;
}

// Reads and checks the four-character code and version that start a cache
// file of the given kind ("dir", "factory").
int read_header(kiv::util::BinaryStreamInput &in, std::uint32_t fcc_expected, std::int32_t version_expected,
                const std::string &kind) {
  const std::string what = "PluginFactoryInfoMgr: Error while reading " + kind;
  std::uint32_t fcc = 0;
  if (in.read(fcc, (what + " fcc").c_str()) != 0) {
    return Err_CORRUPTED_DATA;
  }
  if (fcc != fcc_expected) {
    KIV_LOG_ERR("PluginFactoryInfoMgr: %1% fcc mismatch", kind.c_str());
    return Err_CORRUPTED_DATA;
  }
  std::int32_t version = 0;
  if (in.read(version, (what + " version").c_str()) != 0) {
    return Err_CORRUPTED_DATA;
  }
  if (version != version_expected) {
    KIV_LOG_ERR("PluginFactoryInfoMgr: %1% version mismatch", kind.c_str());
    return Err_CORRUPTED_DATA;
  }
  return 0;
}

} // namespace

int PluginFactoryInfoMgr::save_info_to_cache(const kiv::sys::FileRef &folder) {
  std::string folder_path;
  try {
    folder_path = folder.to_utf8_path();
    // Only our own files: the folder may be shared with anything else.
    FileRefSPtr dir_file_sptr = collect_cache_dir_file(folder);
    if (dir_file_sptr.get() != nullptr && !dir_file_sptr->is_directory()) {
      kiv::sys::FileRefOp::rm(*dir_file_sptr);
    }
    FileRefList list;
    collect_cache_files(list, folder, true, true);
    for (const auto &file : list) {
      kiv::sys::FileRefOp::rm(file);
    }
  } catch (...) {
    KIV_LOG_ERR("save_info_to_cache(): exception during cache deletion.");
    return kiv::pibase::Err_EXCEPTION;
  }

  try {
    int ret_val = save_dir_info_to_cache(_ps_info.use_dir_map(), folder_path);
    int file_counter = 0;
    int plug_counter = 0;
    for (auto it = _ps_info.use_fact_map().begin(); it != _ps_info.use_fact_map().end() && ret_val == 0; ++it) {
      ret_val = save_fact_info_to_cache(it->first, it->second, folder_path, file_counter, plug_counter);
    }
    return ret_val;
  } catch (const std::exception &e) {
    KIV_LOG_ERR("PluginFactoryInfoMgr::save_info_to_cache(): Exception \"%1%\".", e.what());
  } catch (...) {
    KIV_LOG_ERR("PluginFactoryInfoMgr::save_info_to_cache(): Exception.");
  }
  return Err_EXCEPTION;
}

int PluginFactoryInfoMgr::add_dir_from_cache_file(const kiv::sys::FileRef &file) {
  int ret_val = Err_EXCEPTION;
  try {
    ret_val = read_dir_file(file.to_utf8_path());
  } catch (const std::exception &e) {
    KIV_LOG_ERR("add_dir_from_cache_file(): Exception \"%1%\"", e.what());
  } catch (...) {
    KIV_LOG_ERR("add_dir_from_cache_file(): Exception.");
  }
  if (ret_val != 0) {
    _ps_info.use_dir_map().clear();
  }
  return ret_val;
}

int PluginFactoryInfoMgr::add_fact_from_cache_file(const kiv::sys::FileRef &file) {
  try {
    return read_fact_file(file.to_utf8_path());
  } catch (const std::exception &e) {
    KIV_LOG_ERR("add_fact_from_cache_file(): Exception \"%1%\"", e.what());
  } catch (...) {
    KIV_LOG_ERR("add_fact_from_cache_file(): Exception.");
  }
  return Err_EXCEPTION;
}

int PluginFactoryInfoMgr::add_plug_from_cache_file(const kiv::sys::FileRef &file) {
  try {
    return read_plug_file(file.to_utf8_path());
  } catch (const std::exception &e) {
    KIV_LOG_ERR("add_plug_from_cache_file(): Exception \"%1%\"", e.what());
  } catch (...) {
    KIV_LOG_ERR("add_plug_from_cache_file(): Exception.");
  }
  return Err_EXCEPTION;
}

PluginFactoryInfoMgr::FileRefSPtr PluginFactoryInfoMgr::collect_cache_dir_file(const kiv::sys::FileRef &folder) {
  try {
    return kiv::sys::FileRefOp::enter(folder, _dir_filename_0);
  } catch (const std::exception &e) {
    KIV_LOG_ERR("collect_cache_dir_file(): Exception \"%1%\"", e.what());
  } catch (...) {
    KIV_LOG_ERR("collect_cache_dir_file(): Exception.");
  }
  return FileRefSPtr();
}

void PluginFactoryInfoMgr::collect_cache_files(FileRefList &list, const kiv::sys::FileRef &folder, bool fact,
                                               bool plug) {
  list.clear();
  try {
    kiv::tools1::FileScanner::FileFilterList filters;
    if (fact) {
      filters.push_back(make_prefix_filter(_file_prefix_fact_0));
    }
    if (plug) {
      filters.push_back(make_prefix_filter(_file_prefix_plug_0));
    }
    if (filters.empty()) {
      return;
    }
    const kiv::tools1::FileScanner scanner(folder, filters, false);
    for (const auto &file : scanner.get_file_ref_list()) {
      list.push_back(file);
    }
  } catch (...) {
    KIV_LOG_ERR("collect_cache_files(): Exception.");
  }
}

void PluginFactoryInfoMgr::filter_cache_file_list(FileRefList &list) {
  std::map<int, const kiv::sys::FileRef *> index_map;
  for (const auto &file : list) {
    const int index = find_cache_file_index(file);
    if (index >= 0) {
      index_map.emplace(index, &file); // keeps the first of a number
    }
  }
  FileRefList kept;
  int expected = 0;
  for (const auto &[index, file_ptr] : index_map) {
    if (index != expected) {
      break;
    }
    kept.push_back(*file_ptr);
    ++expected;
  }
  list.swap(kept);
}

int PluginFactoryInfoMgr::find_cache_file_index(const kiv::sys::FileRef &file) {
  const std::string name = file.get_name();
  const std::size_t pos = name.find_first_of("0123456789");
  if (pos == std::string::npos) {
    KIV_LOG_ERR("find_cache_file_index(): file has an illformed name (\"%1%\")", name.c_str());
    return -1;
  }
  long long index = 0;
  for (std::size_t i = pos; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    index = index * 10 + (name[i] - '0');
    if (index > INT_MAX) {
      KIV_LOG_ERR("find_cache_file_index(): file has an illformed name (\"%1%\")", name.c_str());
      return -1;
    }
  }
  return static_cast<int>(index);
}

int PluginFactoryInfoMgr::load_cache_file(std::vector<std::uint8_t> &buffer, const std::string &path) {
  buffer.clear();
  kiv::sys::File file;
  int ret_val = file.open(path.c_str(), kiv::sys::File::make_flags(true, false, false, false));
  if (ret_val != 0) {
    KIV_LOG_ERR("load_cache_file(): Cannot open \"%1%\".", path.c_str());
    return Err_CANNOT_OPEN_CACHE_FILE;
  }
  std::int64_t len = 0;
  ret_val = file.get_length(len);
  if (ret_val == 0 && len >= _max_file_size) {
    KIV_LOG_ERR("load_cache_file(): File \"%1%\" is abnormally big (%2% MiB).", path.c_str(),
                static_cast<long long>(len >> 20));
    ret_val = Err_CORRUPTED_DATA;
  }
  if (ret_val == 0 && len > 0) {
    buffer.resize(static_cast<std::size_t>(len));
    ret_val = file.read(buffer.data(), static_cast<long>(len));
  }
  const int close_ret = file.close();
  if (ret_val == 0) {
    ret_val = close_ret;
  }
  return ret_val;
}

int PluginFactoryInfoMgr::write_cache_file(const std::vector<std::uint8_t> &buffer, const std::string &path) {
  kiv::sys::File file;
  int ret_val = file.open(path.c_str(), kiv::sys::File::make_flags(false, true, true, true));
  if (ret_val != 0) {
    return ret_val;
  }
  if (!buffer.empty()) {
    ret_val = file.write(buffer.data(), static_cast<long>(buffer.size()));
  }
  const int close_ret = file.close();
  if (ret_val == 0) {
    ret_val = close_ret;
  }
  return ret_val;
}

std::string PluginFactoryInfoMgr::make_cache_file_path(const std::string &folder_path, const char *prefix,
                                                       int counter) {
  const std::string delim = dir_delimiter();
  kiv::txt::out::Print p;
  p.print("%1%%2%%3%%4m5rw0%%5%")
      .arg(folder_path.c_str())
      .arg(delim.c_str())
      .arg(prefix)
      .arg(counter)
      .arg(_file_ext_0);
  return p;
}

int PluginFactoryInfoMgr::read_dir_file(const std::string &path) {
  std::vector<std::uint8_t> buffer;
  int ret_val = load_cache_file(buffer, path);
  if (ret_val != 0) {
    return ret_val;
  }
  kiv::util::BinaryStreamInput in(buffer);
  if (int ret = read_header(in, _header_dir_fcc, _header_dir_version, "dir"); ret != 0) {
    return ret;
  }
  std::int32_t count = 0;
  if (in.read(count, "PluginFactoryInfoMgr: Error while reading dir size") != 0) {
    return Err_CORRUPTED_DATA;
  }
  if (count < 0 || std::uint32_t(count) > in.size() / (STRING_SIZE_MIN + DATE_SIZE)) {
    KIV_LOG_ERR("PluginFactoryInfoMgr::read_dir_file(): Dir size %1% exceeds the data.", count);
    return Err_CORRUPTED_DATA;
  }
  auto &dir_map = _ps_info.use_dir_map();
  for (std::int32_t i = 0; i < count; ++i) {
    std::string dir_path;
    if (in.read(dir_path, "PluginFactoryInfoMgr: Error while reading dir_path") != 0) {
      return Err_CORRUPTED_DATA;
    }
    kiv::util::Date date;
    if (date.read(in) != 0) {
      return Err_CORRUPTED_DATA;
    }
    dir_map[dir_path] = date;
  }
  return 0;
}

int PluginFactoryInfoMgr::read_fact_file(const std::string &path) {
  std::vector<std::uint8_t> buffer;
  int ret_val = load_cache_file(buffer, path);
  if (ret_val != 0) {
    return ret_val;
  }
  kiv::util::BinaryStreamInput in(buffer);
  if (int ret = read_header(in, _header_factory_fcc, _header_factory_version, "factory"); ret != 0) {
    return ret;
  }
  std::string lib_path;
  if (in.read(lib_path, "PluginFactoryInfoMgr: Error while reading factory dll_path") != 0) {
    return Err_CORRUPTED_DATA;
  }
  std::string dir_path;
  if (in.read(dir_path, "PluginFactoryInfoMgr: Error while reading factory dir_path") != 0) {
    return Err_CORRUPTED_DATA;
  }
  kiv::util::Date date;
  if (date.read(in) != 0) {
    return Err_CORRUPTED_DATA;
  }
  std::uint32_t info_size = 0;
  if (in.read(info_size, "PluginFactoryInfoMgr: Error while reading factory data size") != 0) {
    return Err_CORRUPTED_DATA;
  }
  const std::uint8_t *info_ptr = nullptr;
  if (in.read(info_ptr, info_size, "PluginFactoryInfoMgr: Error while reading factory data") != 0) {
    return Err_CORRUPTED_DATA;
  }

  SmevPluginSetInfoFactory &fact = _ps_info.use_fact_map()[lib_path];
  fact = SmevPluginSetInfoFactory();
  fact.set_data(SmevPluginSetInfoFactory::Blob(info_ptr, info_ptr + info_size), date, dir_path);

  std::int32_t nbr_plugs = 0;
  if (in.read(nbr_plugs, "PluginFactoryInfoMgr: Error while reading factory nbr_plugs") != 0) {
    return Err_CORRUPTED_DATA;
  }
  if (nbr_plugs < 0 || std::uint32_t(nbr_plugs) > in.size() / 4) {
    KIV_LOG_ERR("PluginFactoryInfoMgr::read_fact_file(): Plug-in count %1% exceeds the data.", nbr_plugs);
    return Err_CORRUPTED_DATA;
  }
  for (std::int32_t i = 0; i < nbr_plugs && ret_val == 0; ++i) {
    std::uint32_t plug_size = 0;
    if (in.read(plug_size, "PluginFactoryInfoMgr: Error while reading factory plug data size") != 0) {
      return Err_CORRUPTED_DATA;
    }
    const std::uint8_t *plug_ptr = nullptr;
    if (in.read(plug_ptr, plug_size, "PluginFactoryInfoMgr: Error while reading factory plug data") != 0) {
      return Err_CORRUPTED_DATA;
    }
    ret_val = add_plug_desc(fact, plug_ptr, plug_size);
  }
  return ret_val;
}

int PluginFactoryInfoMgr::read_plug_file(const std::string &path) {
  std::vector<std::uint8_t> buffer;
  const int ret_val = load_cache_file(buffer, path);
  if (ret_val != 0) {
    return ret_val;
  }
  kiv::util::BinaryStreamInput in(buffer);
  std::string lib_path;
  in.read(lib_path);
  auto it = _ps_info.use_fact_map().find(lib_path);
  if (it == _ps_info.use_fact_map().end()) {
    KIV_LOG_ERR("add_plug_from_cache_file(): File \"%1%\" references the factory \"%2%\" missing from the cache data.",
                path.c_str(), lib_path.c_str());
    return Err_INVALID_OR_OUT_OF_DATE;
  }
  return add_plug_desc(it->second, in.data(), in.size());
}

int PluginFactoryInfoMgr::add_plug_desc(SmevPluginSetInfoFactory &fact, const std::uint8_t *data_ptr,
                                        std::uint32_t len) {
  if (len > std::uint32_t(INT_MAX)) {
    return Err_CORRUPTED_DATA;
  }
  kiv::gesk::DescUniqueId unique_id;
  kiv::gesk::DescMain desc;
  desc.add_desc_part(unique_id);
  const int ret_val = desc.conv_from_bin(data_ptr, static_cast<int>(len));
  if (ret_val == 0) {
    fact.use_plug_map()[unique_id.get_id()] = SmevPluginSetInfoFactory::Blob(data_ptr, data_ptr + len);
  }
  return ret_val;
}

int PluginFactoryInfoMgr::save_dir_info_to_cache(const SmevPluginSetInfo::DirMap &dir_map,
                                                 const std::string &folder_path) {
  std::vector<std::uint8_t> buffer;
  kiv::util::BinaryStreamOutput out(buffer);
  out.write(_header_dir_fcc);
  out.write(_header_dir_version);
  out.write(static_cast<std::int32_t>(dir_map.size()));
  for (const auto &[dir_path, date] : dir_map) {
    out.write(dir_path);
    date.write(out);
  }
  return write_cache_file(buffer, folder_path + dir_delimiter() + _dir_filename_0);
}

int PluginFactoryInfoMgr::save_fact_info_to_cache(const std::string &lib_path, const SmevPluginSetInfoFactory &fact,
                                                  const std::string &folder_path, int &file_counter,
                                                  int &plug_counter) {
  std::vector<std::uint8_t> buffer;
  kiv::util::BinaryStreamOutput out(buffer);
  out.write(_header_factory_fcc);
  out.write(_header_factory_version);
  out.write(lib_path);
  out.write(fact.use_dir_path());
  fact.use_date().write(out);
  out.write(static_cast<std::uint32_t>(fact.use_info().size()));
  out.write(fact.use_info().data(), static_cast<std::uint32_t>(fact.use_info().size()));
  out.write(static_cast<std::int32_t>(fact.use_plug_map().size()));
  for (const auto &[plug_id, blob] : fact.use_plug_map()) {
    out.write(static_cast<std::uint32_t>(blob.size()));
    out.write(blob.data(), static_cast<std::uint32_t>(blob.size()));
    ++plug_counter;
  }
  const std::string path = make_cache_file_path(folder_path, _file_prefix_fact_0, file_counter);
  ++file_counter;
  return write_cache_file(buffer, path);
}

} // namespace kiv::lurn
