#include "kiv/lurn/ScanTaskMgr.h"

#include "kiv/sys/File.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FileRefOp.h"
#include "kiv/odbg/Log.h"

#include <exception>

namespace kiv::lurn {

ScanTaskMgr::ScanTaskMgr(const std::string &filename) : _filename(filename) {}

int ScanTaskMgr::begin_lib(const std::string &lib_path, const kiv::util::Date &date) {
  _in_lib_task_flag = true;
  char date_txt[kiv::util::Date::PRINT_LEN_MAX + 1];
  date.print(date_txt);
  _lib_text = lib_path + '\n' + date_txt + '\n';
  return write_task_file(_lib_text);
}

int ScanTaskMgr::end_lib() {
  _in_lib_task_flag = false;
  return 0;
}

int ScanTaskMgr::begin_plug(const std::string &plug_id) {
  _in_plug_task_flag = true;
  if (!_in_lib_task_flag) {
    return 0;
  }
  // A crash inside this plug-in now blacklists the plug-in, not its library.
  return write_task_file(_lib_text + plug_id + '\n');
}

int ScanTaskMgr::end_plug() {
  const bool rewrite_flag = _in_plug_task_flag && _in_lib_task_flag;
  _in_plug_task_flag = false;
  return rewrite_flag ? write_task_file(_lib_text) : 0;
}

int ScanTaskMgr::remove_task_file() {
  try {
    const auto ref_sptr = kiv::sys::FileRefFactory::from_utf8_path(_filename);
    if (ref_sptr.get() != nullptr && !ref_sptr->is_directory()) {
      kiv::sys::FileRefOp::rm(*ref_sptr);
    }
  } catch (const std::exception &e) {
    KIV_LOG_ERR("ScanTaskMgr::remove_task_file(): Exception \"%1%\".", e.what());
  }
  return 0;
}

int ScanTaskMgr::write_task_file(const std::string &text) const {
  kiv::sys::File file;
  int ret_val = file.open(_filename.c_str(), kiv::sys::File::make_flags(false, true, true, true));
  if (ret_val != 0) {
    return ret_val;
  }
  ret_val = file.write(text.data(), static_cast<long>(text.size()));
  const int close_ret = file.close();
  return (ret_val != 0) ? ret_val : close_ret;
}

} // namespace kiv::lurn
