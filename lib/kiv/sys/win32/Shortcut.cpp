#include "kiv/sys/win32/Shortcut.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/win32/LocalUseCom.h"
#include "kiv/txt/utf8/Codec8.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kiv::sys::win32 {

using kiv::odbg::Debugger;

namespace {

const char DESKTOP_EXT_0[] = ".desktop";

// Escapes of a desktop entry string value.
std::string escape_value(const std::string &text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    default: out += c; break;
    }
  }
  return out;
}

// "%" starts a field code in an Exec line.
std::string escape_percent(const std::string &text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '%') {
      out += '%';
    }
  }
  return out;
}

// One Exec argument in double quotes, whatever it holds.
std::string quote_exec_arg(const std::string &arg) {
  std::string out = "\"";
  for (const char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  out += '"';
  return out;
}

std::string make_entry_name(const std::string &link_path) {
  std::string name = link_path.substr(link_path.rfind('/') + 1);
  const std::size_t ext_len = sizeof(DESKTOP_EXT_0) - 1;
  if (name.size() > ext_len && name.compare(name.size() - ext_len, ext_len, DESKTOP_EXT_0) == 0) {
    name.resize(name.size() - ext_len);
  }
  return name;
}

int write_file(const std::string &path, const std::string &content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) {
    return errno;
  }
  int err = 0;
  std::size_t done = 0;
  while (err == 0 && done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n >= 0) {
      done += std::size_t(n);
    } else if (errno != EINTR) {
      err = errno;
    }
  }
  if (::close(fd) != 0 && err == 0) {
    err = errno;
  }
  return err;
}

} // namespace

int create_shortcut(const std::string &link_path, const std::string &target_path, const std::string &work_dir,
                    const std::string &arguments) {
  LocalUseCom com(0, false);
  if (!com.is_successfully_initialised()) {
    return Err_CANNOT_INITIALISE_COM;
  }
  for (const std::string *text_ptr : {&link_path, &target_path, &work_dir, &arguments}) {
    const int ret = kiv::txt::utf8::Codec8::check_string_valid(*text_ptr);
    if (ret != 0) {
      return ret;
    }
  }
  std::string exec = quote_exec_arg(target_path);
  if (!arguments.empty()) {
    exec += ' ';
    exec += arguments;
  }
  std::string content = "[Desktop Entry]\nType=Application\nName=" + escape_value(make_entry_name(link_path)) +
                        "\nExec=" + escape_value(escape_percent(exec)) + "\n";
  if (!work_dir.empty()) {
    content += "Path=" + escape_value(work_dir) + "\n";
  }
  const int err = write_file(link_path, content);
  if (err != 0) {
    KIV_LOG(Debugger::Level_ERROR, "create_shortcut(): Save() failed. Returned code %1%.", err);
    return Err_CANNOT_SAVE_LINK;
  }
  return 0;
}

} // namespace kiv::sys::win32
