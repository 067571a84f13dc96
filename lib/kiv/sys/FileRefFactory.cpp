#include "kiv/sys/FileRefFactory.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/File.h"
#include "kiv/sys/FileRefImpl.h"
#include "kiv/sys/FileUtil.h"
#include "kiv/txt/uri/CodecPercent.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace kiv::sys {

namespace {

// Shell folder numbers this platform answers.
enum Csidl : int {
  Csidl_PERSONAL = 5,
  Csidl_DESKTOPDIRECTORY = 16,
  Csidl_FONTS = 20,
  Csidl_LOCAL_APPDATA = 28,
  Csidl_COMMON_APPDATA = 35,
  Csidl_WINDOWS = 36,
  Csidl_PROGRAM_FILES = 38,
};

// The value of an environment variable when it holds an absolute path;
// relative values are ignored, as the XDG rules ask.
std::string get_env_path(const char *name) {
  const char *val = std::getenv(name);
  if (val == nullptr || !FileUtil::is_path_absolute(val)) {
    return std::string();
  }
  return std::string(val);
}

[[noreturn]] void throw_csidl_failure(int csidl, int err) {
  KIV_LOG_ERR("FileRefFactory_get_csidl_path(): Cannot retrieve specific directory (CSIDL 0x%1rm8w0X%). "
              "Returned Windows error code 0x%2rm8w0X%.",
              csidl, err);
  throw std::runtime_error("kiv::sys::FileRefFactory_get_csidl_path(): Cannot retrieve special folder path.");
}

// $HOME, else the user's entry in the password database.
std::string get_home(int csidl) {
  std::string home = get_env_path("HOME");
  if (!home.empty()) {
    return home;
  }
  std::vector<char> buf(4096);
  struct passwd pw {};
  struct passwd *res_ptr = nullptr;
  int err = 0;
  while ((err = ::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &res_ptr)) == ERANGE && buf.size() < (1u << 20)) {
    buf.resize(buf.size() * 2);
  }
  if (err != 0 || res_ptr == nullptr || !FileUtil::is_path_absolute(pw.pw_dir)) {
    throw_csidl_failure(csidl, err != 0 ? err : ENOENT);
  }
  return std::string(pw.pw_dir);
}

std::string get_xdg_home_dir(const char *var, const char *fallback, int csidl) {
  std::string path = get_env_path(var);
  if (path.empty()) {
    path = get_home(csidl) + fallback;
  }
  return path;
}

// A user folder of the XDG user-dirs file ("XDG_DOCUMENTS_DIR" …), when it is
// named there and exists; else the home folder.
std::string get_xdg_user_dir(const char *key, int csidl) {
  const std::string home = get_home(csidl);
  const std::string conf = get_xdg_home_dir("XDG_CONFIG_HOME", "/.config", csidl);
  std::ifstream in(conf + "/user-dirs.dirs");
  const std::string prefix = std::string(key) + "=\"";
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    // The value is a shell word in double quotes: "$HOME/…" or an absolute
    // path; a backslash takes the next character as it is.
    std::string val;
    bool closed = false;
    for (std::size_t i = prefix.size(); i < line.size(); ++i) {
      const char c = line[i];
      if (c == '\\' && i + 1 < line.size()) {
        val += line[++i];
      } else if (c == '"') {
        closed = true;
        break;
      } else {
        val += c;
      }
    }
    if (!closed) {
      continue;
    }
    if (val.compare(0, 5, "$HOME") == 0 && (val.size() == 5 || val[5] == '/')) {
      val = home + val.substr(5);
    }
    if (FileUtil::is_path_absolute(val.c_str())) {
      found = val; // the last assignment counts, as in the shell
    }
  }
  if (!found.empty() && FileUtil::is_utf8_valid(found) && File::exist(found.c_str(), File::ExistTypeFlag_DIR)) {
    return found;
  }
  return home;
}

// The first absolute folder of $XDG_DATA_DIRS, else its default.
std::string get_first_data_dir() {
  const char *val = std::getenv("XDG_DATA_DIRS");
  if (val != nullptr) {
    const std::string dirs(val);
    std::size_t pos = 0;
    while (pos <= dirs.size()) {
      std::size_t end = dirs.find(':', pos);
      if (end == std::string::npos) {
        end = dirs.size();
      }
      const std::string dir = dirs.substr(pos, end - pos);
      if (FileUtil::is_path_absolute(dir.c_str())) {
        return dir;
      }
      pos = end + 1;
    }
  }
  return "/usr/local/share";
}

std::string get_csidl_path(int csidl) {
  std::string path;
  switch (csidl) {
  case Csidl_WINDOWS:
    path = "/";
    break;
  case Csidl_PERSONAL:
    path = get_xdg_user_dir("XDG_DOCUMENTS_DIR", csidl);
    break;
  case Csidl_DESKTOPDIRECTORY:
    path = get_xdg_user_dir("XDG_DESKTOP_DIR", csidl);
    break;
  case Csidl_LOCAL_APPDATA:
    path = get_xdg_home_dir("XDG_DATA_HOME", "/.local/share", csidl);
    break;
  case Csidl_FONTS:
    path = "/usr/share/fonts";
    break;
  case Csidl_COMMON_APPDATA:
    path = get_first_data_dir();
    break;
  case Csidl_PROGRAM_FILES:
    path = "/opt";
    break;
  default:
    throw_csidl_failure(csidl, EINVAL);
  }
  if (!FileUtil::is_utf8_valid(path)) {
    KIV_LOG_ERR("FileRefFactory_get_csidl_path(): Cannot convert path to UTF-8.");
    throw std::runtime_error("kiv::sys::FileRefFactory_get_csidl_path(): Cannot convert path to UTF-8.");
  }
  return path;
}

void check_utf8_or_throw(const std::string &path, const char *op) {
  if (!FileUtil::is_utf8_valid(path)) {
    KIV_LOG_ERR("%1%(): Cannot convert path to UTF-8.", op);
    throw std::runtime_error(std::string("kiv::sys::FileRefFactory::") + op + "(): Cannot convert path to UTF-8.");
  }
}

} // namespace

FileRefFactory::FileRefSPtr FileRefFactory::from_utf8_path(const std::string &path) {
  if (path.empty()) {
    KIV_LOG_ERR("from_utf8_path(): empty path.");
    return FileRefSPtr();
  }
  // A zero byte cannot be part of a name: nothing can exist there.
  if (path.find('\0') != std::string::npos) {
    return FileRefSPtr();
  }
  if (!File::exist(path.c_str(), File::ExistTypeFlag_FILE | File::ExistTypeFlag_DIR)) {
    return FileRefSPtr();
  }
  try {
    FileRefImpl impl;
    impl.init_data_path(path);
    return FileRefSPtr(new FileRef(impl));
  } catch (const std::exception &) {
    KIV_LOG_ERR("from_utf8_path(): exception with path \"%1%\"", path.c_str());
  }
  return FileRefSPtr();
}

bool FileRefFactory::append_dir_entry(std::list<FileRef> &list, int dir_fd, const std::string &dir_path,
                                      const std::string &name) {
  struct statx info {};
  if (FileUtil::read_entry_info_at(dir_fd, name.c_str(), info) != FileUtil::EntryInfo_OK) {
    return false;
  }
  try {
    FileRefImpl impl;
    impl.init_dir_entry(dir_path, name, info, FileUtil::is_read_only_at(dir_fd, name.c_str()));
    list.push_back(FileRef(impl));
  } catch (const std::exception &) {
    const char *const dir_txt = (dir_path.size() == 1) ? "" : dir_path.c_str(); // no "//" below the root
    KIV_LOG_ERR("from_utf8_path(): exception with path \"%1%/%2%\"", dir_txt, name.c_str());
    return false;
  }
  return true;
}

FileRefFactory::FileRefSPtr FileRefFactory::from_file_url(const std::string &url) {
  if (url.find('\0') != std::string::npos || !FileUtil::is_utf8_valid(url)) {
    KIV_LOG_ERR("from_file_url(): invalid UTF-8 string.");
    return FileRefSPtr();
  }
  // "file:" then either "//", an empty or "localhost" authority and an
  // absolute path, or the absolute path at once.
  static const std::string scheme = "file:";
  if (url.size() < scheme.size() || !std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
        return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b);
      })) {
    return FileRefSPtr();
  }
  std::string rest = url.substr(scheme.size());
  if (rest.compare(0, 2, "//") == 0) {
    const std::size_t path_pos = rest.find('/', 2);
    if (path_pos == std::string::npos) {
      return FileRefSPtr();
    }
    const std::string host = rest.substr(2, path_pos - 2);
    if (!host.empty() && host != "localhost") {
      return FileRefSPtr();
    }
    rest.erase(0, path_pos);
  }
  if (!FileUtil::is_path_absolute(rest.c_str())) {
    return FileRefSPtr();
  }
  std::string path;
  if (kiv::txt::uri::CodecPercent::decode_str(path, rest) != 0) {
    return FileRefSPtr();
  }
  if (path.find('\0') != std::string::npos || !FileUtil::is_utf8_valid(path)) {
    KIV_LOG_ERR("from_file_url(): invalid UTF-8 path.");
    return FileRefSPtr();
  }
  return from_utf8_path(path);
}

FileRefFactory::FileRefSPtr FileRefFactory::load(const FileRef::Storage &data) {
  const std::string path(data.begin(), data.end());
  FileRefSPtr ref = from_utf8_path(path);
  if (ref.get() == nullptr) {
    const std::string head = path.substr(0, 1023);
    KIV_LOG_ERR("load(): data is not a valid path - \"%1%\"", head.c_str());
  }
  return ref;
}

FileRefFactory::FileRefSPtr FileRefFactory::from_csidl(int csidl) { return from_utf8_path(get_csidl_path(csidl)); }

FileRefFactory::FileRefSPtr FileRefFactory::get_path(Path which) {
  switch (which) {
  case Path_SYSTEM_ROOT:
    return get_system_root();
  case Path_WORKING_DIR:
    return get_working_dir();
  case Path_CUR_APPLICATION:
    return get_cur_application();
  case Path_USER_DOCUMENTS:
    return get_user_documents();
  case Path_USER_DESKTOP:
    return get_user_desktop();
  case Path_USER_LOG:
    return get_user_log();
  case Path_USER_PREFERENCES:
    return get_user_preferences();
  case Path_USER_CACHE:
    return get_user_cache();
  case Path_FONTS:
    return get_fonts();
  case Path_COMMON_PREFERENCES:
    return get_common_preferences();
  default:
    return FileRefSPtr();
  }
}

FileRefFactory::FileRefSPtr FileRefFactory::get_system_root() { return from_csidl(Csidl_WINDOWS); }

FileRefFactory::FileRefSPtr FileRefFactory::get_working_dir() {
  std::vector<char> buf(261, '\0');
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    const int err = errno;
    if (err != ERANGE) {
      KIV_LOG_ERR("get_working_dir(): Cannot retrieve current working directory. Returned Windows error code "
                  "0x%1rm8w0X%.",
                  err);
      throw std::runtime_error(
          "kiv::sys::FileRefFactory::get_working_dir(): Cannot retrieve current working directory.");
    }
    buf.assign(buf.size() * 2, '\0');
  }
  const std::string path(buf.data());
  check_utf8_or_throw(path, "get_working_dir");
  return from_utf8_path(path);
}

FileRefFactory::FileRefSPtr FileRefFactory::get_cur_application() {
  std::vector<char> buf(261, '\0');
  for (;;) {
    const ssize_t len = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (len <= 0) {
      const int err = len < 0 ? errno : ENOENT;
      KIV_LOG_ERR("get_cur_application(): Cannot retrieve current application path. Returned Windows error code "
                  "0x%1rm8w0X%.",
                  err);
      throw std::runtime_error(
          "kiv::sys::FileRefFactory::get_cur_application(): Cannot retrieve current application path.");
    }
    if (static_cast<std::size_t>(len) < buf.size()) {
      const std::string path(buf.data(), static_cast<std::size_t>(len));
      check_utf8_or_throw(path, "get_cur_application");
      return from_utf8_path(path);
    }
    // The path may have been cut: try again with room to spare.
    buf.assign(buf.size() * 2, '\0');
  }
}

FileRefFactory::FileRefSPtr FileRefFactory::get_user_documents() { return from_csidl(Csidl_PERSONAL); }

FileRefFactory::FileRefSPtr FileRefFactory::get_user_desktop() { return from_csidl(Csidl_DESKTOPDIRECTORY); }

FileRefFactory::FileRefSPtr FileRefFactory::get_user_log() { return from_csidl(Csidl_LOCAL_APPDATA); }

FileRefFactory::FileRefSPtr FileRefFactory::get_user_preferences() { return from_csidl(Csidl_LOCAL_APPDATA); }

FileRefFactory::FileRefSPtr FileRefFactory::get_user_cache() {
  // Not a shell folder of its own; its failures read like one's.
  const std::string path = get_xdg_home_dir("XDG_CACHE_HOME", "/.cache", Csidl_LOCAL_APPDATA);
  if (!FileUtil::is_utf8_valid(path)) {
    KIV_LOG_ERR("FileRefFactory_get_csidl_path(): Cannot convert path to UTF-8.");
    throw std::runtime_error("kiv::sys::FileRefFactory_get_csidl_path(): Cannot convert path to UTF-8.");
  }
  return from_utf8_path(path);
}

FileRefFactory::FileRefSPtr FileRefFactory::get_fonts() { return from_csidl(Csidl_FONTS); }

FileRefFactory::FileRefSPtr FileRefFactory::get_common_preferences() { return from_csidl(Csidl_COMMON_APPDATA); }

FileRefFactory::FileRefSPtr FileRefFactory::get_temporary() {
  std::string path = get_env_path("TMPDIR");
  if (path.empty()) {
    path = "/tmp";
  }
  check_utf8_or_throw(path, "get_temporary");
  return from_utf8_path(path);
}

FileRefFactory::FileRefSPtr FileRefFactory::get_applications() { return from_csidl(Csidl_PROGRAM_FILES); }

FileRefFactory::FileRefSPtr FileRefFactory::get_shared_app_data() { return from_csidl(Csidl_COMMON_APPDATA); }

FileRefFactory::FileRefSPtr FileRefFactory::get_shared_user_datas() { return from_csidl(Csidl_COMMON_APPDATA); }

} // namespace kiv::sys
