#include "sys_win32/FileOp.h"

#include <fcntl.h>
#include <unistd.h>

namespace sys {

namespace {
std::size_t find_last_sep(const std::string &path) { return path.find_last_of("/\\"); }
} // namespace

std::string FileOp::extract_filename(const std::string &path) {
  const std::size_t pos = find_last_sep(path);
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string FileOp::extract_pathname(const std::string &path) {
  const std::size_t pos = find_last_sep(path);
  return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

bool FileOp::is_existing(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

std::string FileOp::conv_path_sys_to_port(const std::string &path) {
  std::string out;
  out.reserve(path.size() * 2);
  for (const char c : path) {
    if (c == '\\' || c == '/') {
      out += "^/";
    } else if (c == '^') {
      out += "^^";
    } else {
      out += c;
    }
  }
  return out;
}

std::string FileOp::conv_path_port_to_sys(const std::string &path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '^') {
      out += path[i];
    } else if (i + 1 < path.size()) {
      ++i;
      if (path[i] == '/') {
        out += '/';
      } else if (path[i] == '^') {
        out += '^';
      }
    }
  }
  return out;
}

} // namespace sys
