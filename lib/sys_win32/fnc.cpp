#include "sys_win32/fnc.h"

#include "sys_win32/ChildProgram.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/ResourceLoaderImpl.h"
#include "kiv/sys/TimerReliable.h"

#include <cstring>

namespace sys {

double get_time_stamp() { return kiv::sys::TimerReliable::use_instance().get(); }

void print_debug_msg(const char *text_0) {
  KIV_LOG(kiv::odbg::Debugger::Level_DEBUG, "%1%", text_0 != nullptr ? text_0 : "");
}

void print_system_error(int err) {
  char buf[4096];
  buf[0] = '\0';
  // The GNU strerror_r answers the text, which may or may not be buf.
  const char *text_0 = strerror_r(err, buf, sizeof(buf));
  KIV_LOG_ERR("%1%", text_0 != nullptr ? text_0 : "");
}

const std::uint8_t *get_resource(const char *type_0, const char *name_0, std::size_t *size_ptr) {
  if (size_ptr != nullptr) {
    *size_ptr = 0;
  }
  const std::string type = type_0 != nullptr ? type_0 : "";
  const std::string name = name_0 != nullptr ? name_0 : "";
  static const kiv::sys::ResourceLoaderImpl loader;
  const kiv::sys::ResourceLoader::Entry *entry_ptr = loader.find(type + "/" + name);
  if (entry_ptr == nullptr || entry_ptr->_data_ptr == nullptr) {
    KIV_LOG_ERR("sys::get_resource: Error: couldn't load ressource. Name : %1%, Type : %2%", name.c_str(),
                type.c_str());
    return nullptr;
  }
  if (size_ptr != nullptr) {
    *size_ptr = entry_ptr->_size;
  }
  return entry_ptr->_data_ptr;
}

namespace {

bool is_web_address(const char *url_0) {
  if (url_0 == nullptr) {
    return false;
  }
  const std::size_t len = std::strlen(url_0);
  std::size_t scheme_len = 0;
  if (len > 7 && strncasecmp(url_0, "http://", 7) == 0) {
    scheme_len = 7;
  } else if (len > 8 && strncasecmp(url_0, "https://", 8) == 0) {
    scheme_len = 8;
  } else {
    return false;
  }
  (void)scheme_len;
  for (std::size_t i = 0; i < len; ++i) {
    const auto c = static_cast<unsigned char>(url_0[i]);
    if (c <= 0x20 || c == 0x7f) {
      return false;
    }
  }
  return true;
}

} // namespace

int open_url(const char *url_0) {
  int exit_code = -1;
  if (is_web_address(url_0) && ChildProgram::run({"xdg-open", url_0}, nullptr, exit_code) == 0 &&
      exit_code == 0) {
    return 0;
  }
  KIV_LOG_ERR("sys::open_url: Error: couldn't open html browser.");
  return -1;
}

} // namespace sys
