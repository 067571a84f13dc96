#include "kiv/tessor/shared/LogFile.h"

#include "kiv/odbg/Log.h"
#include "kiv/util/LogMgr.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace kiv::tessor::shared {

namespace {

bool make_folder(const std::string &path) { return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST; }

// Creates the folder and any missing parent.
bool make_folders(const std::string &path) {
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    if (!make_folder(path.substr(0, pos))) {
      return false;
    }
  }
  return make_folder(path);
}

} // namespace

int open_log_file(const char *file_name_0) {
  std::string folder;
  const char *data_home_0 = std::getenv("XDG_DATA_HOME");
  const char *home_0 = std::getenv("HOME");
  // Relative values are invalid for XDG_DATA_HOME and are ignored.
  if (data_home_0 != nullptr && data_home_0[0] == '/') {
    folder = data_home_0;
  } else if (home_0 != nullptr && home_0[0] == '/') {
    folder = std::string(home_0) + "/.local/share";
  } else {
    KIV_LOG_ERR("open_log_file(): No application data folder.");
    return -1;
  }
  folder += "/Dranvek/Kiv Tessor/logs";
  if (!make_folders(folder)) {
    KIV_LOG_ERR("open_log_file(): Cannot create the folder \"%1%\" (errno %2%).", folder.c_str(), errno);
  }
  const std::string path = folder + "/" + (file_name_0 != nullptr ? file_name_0 : "");
  if (kiv::util::LogMgr::use_instance().open_file(path) != 0) {
    KIV_LOG_ERR("open_log_file(): Cannot open \"%1%\".", path.c_str());
    return -1;
  }
  return 0;
}

} // namespace kiv::tessor::shared
