#include "kiv/lurn/BlacklistMgr.h"

#include "kiv/lurn/Err.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/File.h"
#include "kiv/sys/FileRefOp.h"
#include "kiv/sys/FilesystemSpec.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace kiv::lurn {

namespace {

constexpr std::int64_t MAX_FILE_SIZE = std::int64_t(100) << 20;
constexpr long READ_PIECE_SIZE = 65536;

void append_date(std::string &text, const kiv::util::Date &date) {
  char buf[kiv::util::Date::PRINT_LEN_MAX + 1];
  date.print(buf);
  text += buf;
}

// The line from pos to the next line feed, or to the end when last_ok.
// Moves pos past the line feed; false when the line is missing.
bool take_line(const std::string &text, std::size_t &pos, std::string &line, bool last_ok, bool &last_flag) {
  last_flag = false;
  if (pos > text.size()) {
    return false;
  }
  const std::size_t lf = text.find('\n', pos);
  if (lf == std::string::npos) {
    if (!last_ok) {
      return false;
    }
    line = text.substr(pos);
    pos = text.size();
    last_flag = true;
    return true;
  }
  line = text.substr(pos, lf - pos);
  pos = lf + 1;
  return true;
}

} // namespace

BlacklistMgr::FileRefSPtr BlacklistMgr::collect_blacklist_lib_file(const kiv::sys::FileRef &folder) {
  return collect_file(folder, _lib_list_filename_0);
}

BlacklistMgr::FileRefSPtr BlacklistMgr::collect_blacklist_plug_file(const kiv::sys::FileRef &folder) {
  return collect_file(folder, _plug_list_filename_0);
}

BlacklistMgr::FileRefSPtr BlacklistMgr::collect_blacklist_task_file(const kiv::sys::FileRef &folder) {
  return collect_file(folder, _task_filename_0);
}

std::string BlacklistMgr::collect_blacklist_lib_path(const kiv::sys::FileRef &folder) {
  return collect_path(folder, _lib_list_filename_0);
}

std::string BlacklistMgr::collect_blacklist_plug_path(const kiv::sys::FileRef &folder) {
  return collect_path(folder, _plug_list_filename_0);
}

std::string BlacklistMgr::collect_blacklist_task_path(const kiv::sys::FileRef &folder) {
  return collect_path(folder, _task_filename_0);
}

bool BlacklistMgr::is_same_date(const kiv::util::Date &a, const kiv::util::Date &b) {
  kiv::util::Date a_s(a);
  kiv::util::Date b_s(b);
  a_s.set(a.get_year(), a.get_month(), a.get_day(), a.get_hour(), a.get_minute(), std::floor(a.get_second()));
  b_s.set(b.get_year(), b.get_month(), b.get_day(), b.get_hour(), b.get_minute(), std::floor(b.get_second()));
  return a_s.compute_duration_since(b_s) == 0;
}

void BlacklistMgr::do_clear() {
  _blacklist_lib.clear();
  _blacklist_plug.clear();
}

void BlacklistMgr::do_add_libs_from_blacklist_file(const kiv::sys::FileRef &file) {
  try {
    const std::string path = file.to_utf8_path();
    std::string text;
    const int load_ret = load_blacklist_file(text, path);
    // A partial read may end inside an entry: trust its first one at most.
    const std::size_t max_nbr = (load_ret == 0) ? text.size() : 1;
    std::size_t pos = 0;
    bool last_flag = false;
    for (std::size_t nbr = 0; nbr < max_nbr && !last_flag; ++nbr) {
      LibInfo info;
      std::string date_txt;
      if (!take_line(text, pos, info._lib_path, false, last_flag) ||
          !take_line(text, pos, date_txt, true, last_flag)) {
        break;
      }
      if (info._mod_date.set(date_txt.c_str()) != 0) {
        KIV_LOG_ERR("add_libs_from_blacklist_file(): Invalid date string for \"%1%\".", path.c_str());
        break;
      }
      _blacklist_lib.push_back(info);
    }
  } catch (const std::exception &e) {
    KIV_LOG_ERR("BlacklistMgr::add_libs_from_blacklist_file(): Exception \"%1%\".", e.what());
  }
}

void BlacklistMgr::do_add_plugs_from_blacklist_file(const kiv::sys::FileRef &file) {
  try {
    const std::string path = file.to_utf8_path();
    std::string text;
    const int load_ret = load_blacklist_file(text, path);
    const std::size_t max_nbr = (load_ret == 0) ? text.size() : 1;
    std::size_t pos = 0;
    bool last_flag = false;
    for (std::size_t nbr = 0; nbr < max_nbr && !last_flag; ++nbr) {
      PlugInfo info;
      std::string date_txt;
      if (!take_line(text, pos, info._lib_info._lib_path, false, last_flag) ||
          !take_line(text, pos, date_txt, false, last_flag)) {
        break;
      }
      if (info._lib_info._mod_date.set(date_txt.c_str()) != 0) {
        KIV_LOG_ERR("add_plugs_from_blacklist_file(): Invalid date string for \"%1%\".", path.c_str());
        break;
      }
      if (!take_line(text, pos, info._plug_id, true, last_flag)) {
        break;
      }
      _blacklist_plug.push_back(info);
    }
  } catch (const std::exception &e) {
    KIV_LOG_ERR("BlacklistMgr::add_plugs_from_blacklist_file(): Exception \"%1%\".", e.what());
  }
}

void BlacklistMgr::do_add_from_task_file(const kiv::sys::FileRef &file) {
  try {
    const std::string path = file.to_utf8_path();
    std::string text;
    load_blacklist_file(text, path);
    std::size_t pos = 0;
    bool last_flag = false;
    LibInfo info;
    std::string date_txt;
    if (!take_line(text, pos, info._lib_path, false, last_flag)) {
      return;
    }
    take_line(text, pos, date_txt, true, last_flag);
    if (info._mod_date.set(date_txt.c_str()) != 0) {
      KIV_LOG_ERR("BlacklistMgr::add_from_task_file(): Invalid date string for \"%1%\".", path.c_str());
      info = LibInfo(); // matches no library
    }
    std::string plug_id;
    if (!last_flag && pos < text.size()) {
      take_line(text, pos, plug_id, true, last_flag);
    }
    if (!plug_id.empty()) {
      _blacklist_plug.push_back(PlugInfo{info, plug_id});
    } else {
      _blacklist_lib.push_back(info);
    }
  } catch (const std::exception &e) {
    KIV_LOG_ERR("BlacklistMgr::add_from_task_file(): Exception \"%1%\".", e.what());
  }
}

void BlacklistMgr::do_add_lib(const std::string &lib_path, const kiv::util::Date &date) {
  _blacklist_lib.push_back(LibInfo{lib_path, date});
}

void BlacklistMgr::do_add_plug(const std::string &plug_id, const std::string &lib_path, const kiv::util::Date &date) {
  _blacklist_plug.push_back(PlugInfo{LibInfo{lib_path, date}, plug_id});
}

bool BlacklistMgr::do_is_blacklisted(const std::string &plug_id) const {
  return std::any_of(_blacklist_plug.begin(), _blacklist_plug.end(),
                     [&](const PlugInfo &info) { return info._plug_id == plug_id; });
}

bool BlacklistMgr::do_is_blacklisted(const std::string &plug_id, const std::string &lib_path,
                                     const kiv::util::Date &date) const {
  return std::any_of(_blacklist_plug.begin(), _blacklist_plug.end(), [&](const PlugInfo &info) {
    return info._plug_id == plug_id && info._lib_info._lib_path == lib_path &&
           is_same_date(info._lib_info._mod_date, date);
  });
}

bool BlacklistMgr::do_is_blacklisted(const std::string &lib_path, const kiv::util::Date &date) const {
  return std::any_of(_blacklist_lib.begin(), _blacklist_lib.end(), [&](const LibInfo &info) {
    return info._lib_path == lib_path && is_same_date(info._mod_date, date);
  });
}

int BlacklistMgr::do_save_blacklist(const kiv::sys::FileRef &folder) {
  const int ret_lib = save_blacklist_lib(folder);
  const int ret_plug = save_blacklist_plug(folder);
  return (ret_lib != 0) ? ret_lib : ret_plug;
}

int BlacklistMgr::load_blacklist_file(std::string &text, const std::string &path) {
  text.clear();
  kiv::sys::File file;
  if (file.open(path.c_str(), kiv::sys::File::make_flags(true, false, false, false)) != 0) {
    KIV_LOG_ERR("load_blacklist_file(): Cannot open \"%1%\".", path.c_str());
    return Err_CANNOT_OPEN_BLACKLIST_FILE;
  }
  std::int64_t len = 0;
  int ret_val = file.get_length(len);
  if (ret_val == 0 && len >= MAX_FILE_SIZE) {
    KIV_LOG_ERR("load_blacklist_file(): File \"%1%\" is abnormally big (%2% MiB).", path.c_str(),
                static_cast<long long>(len >> 20));
    ret_val = Err_CORRUPTED_DATA;
  }
  std::int64_t done = 0;
  while (ret_val == 0 && done < len) {
    const long piece = static_cast<long>(std::min<std::int64_t>(len - done, READ_PIECE_SIZE));
    const std::size_t old_size = text.size();
    text.resize(old_size + piece);
    ret_val = file.read(text.data() + old_size, piece);
    if (ret_val != 0) {
      text.resize(old_size);
    }
    done += piece;
  }
  const int close_ret = file.close();
  return (ret_val != 0) ? ret_val : close_ret;
}

int BlacklistMgr::save_text_file(const std::string &text, const std::string &path) {
  kiv::sys::File file;
  int ret_val = file.open(path.c_str(), kiv::sys::File::make_flags(false, true, true, true));
  if (ret_val != 0) {
    return ret_val;
  }
  if (!text.empty()) {
    ret_val = file.write(text.data(), static_cast<long>(text.size()));
  }
  const int close_ret = file.close();
  return (ret_val != 0) ? ret_val : close_ret;
}

BlacklistMgr::FileRefSPtr BlacklistMgr::collect_file(const kiv::sys::FileRef &folder, const char *name) {
  try {
    return kiv::sys::FileRefOp::enter(folder, name);
  } catch (const std::exception &e) {
    KIV_LOG_ERR("BlacklistMgr::collect_file(): Exception \"%1%\".", e.what());
  }
  return FileRefSPtr();
}

std::string BlacklistMgr::collect_path(const kiv::sys::FileRef &folder, const char *name) {
  return folder.to_utf8_path() + kiv::sys::FilesystemSpec::use_instance().get_default_dir_delimiter() + name;
}

int BlacklistMgr::save_blacklist_lib(const kiv::sys::FileRef &folder) {
  int ret_val = Err_EXCEPTION;
  try {
    std::string text;
    for (const auto &info : _blacklist_lib) {
      text += info._lib_path;
      text += '\n';
      append_date(text, info._mod_date);
      text += '\n';
    }
    ret_val = save_text_file(text, collect_blacklist_lib_path(folder));
  } catch (...) {
    ret_val = Err_EXCEPTION;
  }
  if (ret_val != 0) {
    KIV_LOG_ERR("save_blacklist(): Error while saving lib blacklist");
  }
  return ret_val;
}

int BlacklistMgr::save_blacklist_plug(const kiv::sys::FileRef &folder) {
  int ret_val = Err_EXCEPTION;
  try {
    std::string text;
    for (const auto &info : _blacklist_plug) {
      text += info._lib_info._lib_path;
      text += '\n';
      append_date(text, info._lib_info._mod_date);
      text += '\n';
      text += info._plug_id;
      text += '\n';
    }
    ret_val = save_text_file(text, collect_blacklist_plug_path(folder));
  } catch (...) {
    ret_val = Err_EXCEPTION;
  }
  if (ret_val != 0) {
    KIV_LOG_ERR("save_blacklist(): Error while saving plugins blacklist");
  }
  return ret_val;
}

} // namespace kiv::lurn
