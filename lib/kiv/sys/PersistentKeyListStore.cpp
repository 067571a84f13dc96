#include "kiv/sys/PersistentKeyListStore.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/PersistentKeyList.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>

namespace kiv::sys {

using kiv::odbg::Debugger;

namespace {

const char VALUES_NAME_0[] = ".values";
const char VALUES_TMP_NAME_0[] = ".values.tmp";
const char LOCK_NAME_0[] = ".lock";

// Longest line of a values file that a list can have written.
constexpr std::size_t MAX_LINE_LEN = PersistentKeyList::MAX_NAME_LEN + 1 + PersistentKeyList::MAX_VAL_LEN;
constexpr std::size_t IO_BUF_SIZE = 65536;

mode_t dir_mode(bool private_flag) { return private_flag ? 0700 : 0755; }
mode_t file_mode(bool private_flag) { return private_flag ? 0600 : 0644; }

bool is_printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 32 && b <= 126;
  });
}

// Closes fd keeping errno, for error paths.
void close_quiet(int fd) {
  if (fd >= 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
}

int make_dir_chain(const std::string &path, mode_t mode) {
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos < path.size() && path[pos] != '/') {
      continue;
    }
    const std::string prefix = path.substr(0, pos);
    if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) {
      return errno;
    }
  }
  return 0;
}

// Reads a values file line by line through a fixed buffer; a line longer
// than any list writes is skipped whole rather than collected.
class LineReader {
public:
  explicit LineReader(int fd) : _fd(fd), _buf(IO_BUF_SIZE, '\0') {}

  // False at the end of the file or on a read error (get_err()).
  bool next(std::string &line, bool &too_long_flag) {
    line.clear();
    too_long_flag = false;
    bool any_flag = false;
    for (;;) {
      if (_pos == _len) {
        if (!fill()) {
          return any_flag && _err == 0;
        }
      }
      any_flag = true;
      const char *start = _buf.data() + _pos;
      const void *lf_ptr = std::memchr(start, '\n', _len - _pos);
      const std::size_t chunk = (lf_ptr != nullptr) ? std::size_t(static_cast<const char *>(lf_ptr) - start) : _len - _pos;
      if (!too_long_flag) {
        if (line.size() + chunk > MAX_LINE_LEN) {
          too_long_flag = true;
          line.clear();
        } else {
          line.append(start, chunk);
        }
      }
      _pos += chunk;
      if (lf_ptr != nullptr) {
        ++_pos;
        return true;
      }
    }
  }

  int get_err() const { return _err; }

private:
  bool fill() {
    _pos = 0;
    _len = 0;
    for (;;) {
      const ssize_t n = ::read(_fd, _buf.data(), _buf.size());
      if (n > 0) {
        _len = std::size_t(n);
        return true;
      }
      if (n == 0) {
        return false;
      }
      if (errno != EINTR) {
        _err = errno;
        return false;
      }
    }
  }

  int _fd;
  std::string _buf;
  std::size_t _pos = 0;
  std::size_t _len = 0;
  int _err = 0;
};

using LineVisitor = std::function<void(const std::string &key, const std::string &line)>;

// Calls visit for each sound line (key, whole line) in file order. Damaged
// lines and later lines of a key already seen are logged and skipped.
int parse_values(int fd, const std::string &file_path, const LineVisitor &visit) {
  LineReader reader(fd);
  std::unordered_set<std::string> seen;
  std::string line;
  bool too_long_flag = false;
  long line_nbr = 0;
  while (reader.next(line, too_long_flag)) {
    ++line_nbr;
    const std::size_t tab_pos = line.find('\t');
    const bool sound_flag = !too_long_flag && tab_pos != std::string::npos &&
                            tab_pos <= std::size_t(PersistentKeyList::MAX_NAME_LEN) &&
                            line.size() - tab_pos - 1 <= std::size_t(PersistentKeyList::MAX_VAL_LEN) &&
                            is_printable(std::string_view(line).substr(0, tab_pos)) &&
                            is_printable(std::string_view(line).substr(tab_pos + 1));
    if (!sound_flag) {
      KIV_LOG(Debugger::Level_WARNING, "parse_values(): Line %1% of \"%2%\" is damaged and skipped.", line_nbr,
              file_path.c_str());
      continue;
    }
    std::string key = line.substr(0, tab_pos);
    if (!seen.insert(key).second) {
      KIV_LOG(Debugger::Level_WARNING, "parse_values(): Line %1% of \"%2%\" repeats a key and is skipped.", line_nbr,
              file_path.c_str());
      continue;
    }
    visit(key, line);
  }
  return reader.get_err();
}

// Opens the values file for reading: the descriptor, or -1 with errno.
int open_values(int dir_fd) { return ::openat(dir_fd, VALUES_NAME_0, O_RDONLY | O_CLOEXEC); }

std::string make_values_path(const std::string &dir_path) { return dir_path + "/" + VALUES_NAME_0; }

// Holds the folder's writer lock for its lifetime.
class WriterLock {
public:
  WriterLock(int dir_fd, bool private_flag) {
    _fd = ::openat(dir_fd, LOCK_NAME_0, O_RDWR | O_CREAT | O_CLOEXEC, file_mode(private_flag));
    if (_fd < 0) {
      _err = errno;
      return;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    while (::fcntl(_fd, F_OFD_SETLKW, &fl) != 0) {
      if (errno != EINTR) {
        _err = errno;
        break;
      }
    }
  }

  ~WriterLock() {
    if (_fd >= 0) {
      ::close(_fd); // closing the description releases the lock
    }
  }

  WriterLock(const WriterLock &) = delete;
  WriterLock &operator=(const WriterLock &) = delete;

  int get_err() const { return _err; }

private:
  int _fd = -1;
  int _err = 0;
};

int write_all(int fd, const std::string &data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    done += std::size_t(n);
  }
  return 0;
}

// Rewrites the values file with the key's line replaced by data, added when
// absent, or removed when data_ptr is null (ENOENT when absent).
int rewrite_values(int dir_fd, const std::string &dir_path, const std::string &name, const std::string *data_ptr,
                   bool private_flag) {
  WriterLock lock(dir_fd, private_flag);
  if (lock.get_err() != 0) {
    return lock.get_err();
  }
  const int old_fd = open_values(dir_fd);
  if (old_fd < 0 && errno != ENOENT) {
    return errno;
  }
  if (old_fd < 0 && data_ptr == nullptr) {
    return ENOENT;
  }
  const int tmp_fd =
      ::openat(dir_fd, VALUES_TMP_NAME_0, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, file_mode(private_flag));
  if (tmp_fd < 0) {
    close_quiet(old_fd);
    return errno;
  }
  int err = 0;
  bool found_flag = false;
  std::string out;
  if (old_fd >= 0) {
    err = parse_values(old_fd, make_values_path(dir_path), [&](const std::string &key, const std::string &line) {
      if (err != 0) {
        return;
      }
      if (key == name) {
        found_flag = true;
        if (data_ptr == nullptr) {
          return;
        }
        out += key;
        out += '\t';
        out += *data_ptr;
      } else {
        out += line;
      }
      out += '\n';
      if (out.size() >= IO_BUF_SIZE) {
        err = write_all(tmp_fd, out);
        out.clear();
      }
    });
    ::close(old_fd);
  }
  if (err == 0 && !found_flag) {
    if (data_ptr == nullptr) {
      err = ENOENT;
    } else {
      out += name;
      out += '\t';
      out += *data_ptr;
      out += '\n';
    }
  }
  if (err == 0) {
    err = write_all(tmp_fd, out);
  }
  if (err == 0 && ::fchmod(tmp_fd, file_mode(private_flag)) != 0) {
    err = errno;
  }
  if (err == 0 && ::fsync(tmp_fd) != 0) {
    err = errno;
  }
  if (::close(tmp_fd) != 0 && err == 0) {
    err = errno;
  }
  if (err == 0 && ::renameat(dir_fd, VALUES_TMP_NAME_0, dir_fd, VALUES_NAME_0) != 0) {
    err = errno;
  }
  if (err != 0) {
    ::unlinkat(dir_fd, VALUES_TMP_NAME_0, 0);
  }
  return err;
}

int unlink_if_present(int dir_fd, const char *name_0) {
  if (::unlinkat(dir_fd, name_0, 0) != 0 && errno != ENOENT) {
    return errno;
  }
  return 0;
}

} // namespace

std::string PersistentKeyListStore::get_root_path(int tree) {
  if (tree == PersistentKeyList::UserDomain_ANY) {
    const char *machine_0 = std::getenv("KIV_REGISTRY_MACHINE_ROOT");
    return (machine_0 != nullptr && machine_0[0] != '\0') ? std::string(machine_0) : std::string("/etc/xdg");
  }
  const char *user_0 = std::getenv("KIV_REGISTRY_USER_ROOT");
  if (user_0 != nullptr && user_0[0] != '\0') {
    return user_0;
  }
  // A relative XDG folder is to be ignored.
  const char *xdg_0 = std::getenv("XDG_CONFIG_HOME");
  if (xdg_0 != nullptr && xdg_0[0] == '/') {
    return xdg_0;
  }
  const char *home_0 = std::getenv("HOME");
  if (home_0 != nullptr && home_0[0] != '\0') {
    return std::string(home_0) + "/.config";
  }
  return std::string();
}

std::string PersistentKeyListStore::encode_name(const std::string &name) {
  static const char hex_0[] = "0123456789ABCDEF";
  std::string stored;
  stored.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size(); ++pos) {
    const char c = name[pos];
    if (c == '%' || c == '/' || c == '\0' || (pos == 0 && c == '.')) {
      const auto b = static_cast<unsigned char>(c);
      stored += '%';
      stored += hex_0[b >> 4];
      stored += hex_0[b & 15];
    } else {
      stored += c;
    }
  }
  return stored;
}

bool PersistentKeyListStore::decode_name(std::string &name, const std::string &stored) {
  std::string decoded;
  for (std::size_t pos = 0; pos < stored.size(); ++pos) {
    const char c = stored[pos];
    if (c != '%') {
      decoded += c;
      continue;
    }
    if (pos + 2 >= stored.size()) {
      return false;
    }
    const auto hex = [](char h) {
      return (h >= '0' && h <= '9') ? h - '0' : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
    };
    const int hi = hex(stored[pos + 1]);
    const int lo = hex(stored[pos + 2]);
    if (hi < 0 || lo < 0) {
      return false;
    }
    decoded += char((hi << 4) | lo);
    pos += 2;
  }
  // Only the one form encode_name gives is a stored name. A folder name
  // never holds the path delimiter, so a folder whose name would hold one
  // cannot be a key folder.
  if (decoded.empty() || decoded.find('/') != std::string::npos || encode_name(decoded) != stored) {
    return false;
  }
  name.swap(decoded);
  return true;
}

int PersistentKeyListStore::open_dir(int &fd, const std::string &root, const std::vector<std::string> &comp_arr,
                                     bool create_flag, bool private_flag) {
  fd = NO_KEY;
  if (root.empty()) {
    return ENOENT;
  }
  int cur_fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (cur_fd < 0 && errno == ENOENT && create_flag) {
    const int err = make_dir_chain(root, dir_mode(private_flag));
    if (err != 0) {
      return err;
    }
    cur_fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (cur_fd < 0) {
    return errno;
  }
  for (const std::string &comp : comp_arr) {
    const std::string stored = encode_name(comp);
    if (stored.empty()) {
      ::close(cur_fd);
      return EINVAL;
    }
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next_fd = ::openat(cur_fd, stored.c_str(), flags);
    if (next_fd < 0 && errno == ENOENT && create_flag) {
      if (::mkdirat(cur_fd, stored.c_str(), dir_mode(private_flag)) != 0 && errno != EEXIST) {
        close_quiet(cur_fd);
        return errno;
      }
      next_fd = ::openat(cur_fd, stored.c_str(), flags);
    }
    if (next_fd < 0) {
      close_quiet(cur_fd);
      return errno;
    }
    ::close(cur_fd);
    cur_fd = next_fd;
  }
  fd = cur_fd;
  return 0;
}

int PersistentKeyListStore::close_dir(int fd) { return (::close(fd) != 0) ? errno : 0; }

int PersistentKeyListStore::list_sub_dirs(int dir_fd, std::vector<std::string> &name_arr) {
  name_arr.clear();
  // A description of its own, so that listing does not move a shared offset.
  const int list_fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) {
    return errno;
  }
  DIR *dir_ptr = ::fdopendir(list_fd);
  if (dir_ptr == nullptr) {
    close_quiet(list_fd);
    return errno;
  }
  int err = 0;
  for (;;) {
    errno = 0;
    const dirent *ent_ptr = ::readdir(dir_ptr);
    if (ent_ptr == nullptr) {
      err = errno;
      break;
    }
    if (ent_ptr->d_name[0] == '.') {
      continue;
    }
    bool dir_flag = (ent_ptr->d_type == DT_DIR);
    if (ent_ptr->d_type == DT_UNKNOWN) {
      struct stat st {};
      dir_flag = ::fstatat(dir_fd, ent_ptr->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    std::string name;
    if (dir_flag && decode_name(name, ent_ptr->d_name)) {
      name_arr.push_back(std::move(name));
    }
  }
  ::closedir(dir_ptr);
  std::sort(name_arr.begin(), name_arr.end());
  return err;
}

int PersistentKeyListStore::list_values(int dir_fd, const std::string &dir_path, std::vector<std::string> &name_arr) {
  name_arr.clear();
  const int fd = open_values(dir_fd);
  if (fd < 0) {
    return (errno == ENOENT) ? 0 : errno;
  }
  const int err = parse_values(fd, make_values_path(dir_path),
                               [&](const std::string &key, const std::string &) { name_arr.push_back(key); });
  ::close(fd);
  return err;
}

int PersistentKeyListStore::read_value(int dir_fd, const std::string &dir_path, const std::string &name,
                                       std::string &data) {
  const int fd = open_values(dir_fd);
  if (fd < 0) {
    return errno;
  }
  bool found_flag = false;
  const int err = parse_values(fd, make_values_path(dir_path), [&](const std::string &key, const std::string &line) {
    if (!found_flag && key == name) {
      found_flag = true;
      data = line.substr(key.size() + 1);
    }
  });
  ::close(fd);
  if (err != 0) {
    return err;
  }
  return found_flag ? 0 : ENOENT;
}

int PersistentKeyListStore::write_value(int dir_fd, const std::string &dir_path, const std::string &name,
                                        const std::string &data, bool private_flag) {
  if (name.size() > std::size_t(PersistentKeyList::MAX_NAME_LEN) ||
      data.size() > std::size_t(PersistentKeyList::MAX_VAL_LEN)) {
    return ENAMETOOLONG;
  }
  if (!is_printable(name) || !is_printable(data)) {
    return EINVAL;
  }
  return rewrite_values(dir_fd, dir_path, name, &data, private_flag);
}

int PersistentKeyListStore::delete_value(int dir_fd, const std::string &dir_path, const std::string &name) {
  return rewrite_values(dir_fd, dir_path, name, nullptr, false);
}

int PersistentKeyListStore::delete_all_values(int dir_fd) {
  WriterLock lock(dir_fd, false);
  if (lock.get_err() != 0) {
    return lock.get_err();
  }
  return unlink_if_present(dir_fd, VALUES_NAME_0);
}

int PersistentKeyListStore::delete_dir(const std::string &root, const std::vector<std::string> &comp_arr) {
  if (comp_arr.empty()) {
    return EINVAL;
  }
  const std::vector<std::string> parent_arr(comp_arr.begin(), comp_arr.end() - 1);
  int parent_fd = NO_KEY;
  int err = open_dir(parent_fd, root, parent_arr, false, false);
  if (err != 0) {
    return err;
  }
  const std::string stored = encode_name(comp_arr.back());
  const int fd = stored.empty() ? -1 : ::openat(parent_fd, stored.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    err = stored.empty() ? EINVAL : errno;
    ::close(parent_fd);
    return err;
  }
  for (const char *name_0 : {VALUES_NAME_0, VALUES_TMP_NAME_0, LOCK_NAME_0}) {
    if (err == 0) {
      err = unlink_if_present(fd, name_0);
    }
  }
  ::close(fd);
  if (err == 0 && ::unlinkat(parent_fd, stored.c_str(), AT_REMOVEDIR) != 0) {
    err = (errno == EEXIST) ? ENOTEMPTY : errno;
  }
  ::close(parent_fd);
  return err;
}

} // namespace kiv::sys
