#include "kiv/task/IpcUnix.h"

#include "kiv/util/BigEndian.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kiv::task {

namespace {

// This process's private folder, made once; "" when mkdtemp fails.
std::string make_private_folder() {
  const char *tmp_0 = std::getenv("TMPDIR");
  std::string pattern = (tmp_0 != nullptr && tmp_0[0] == '/') ? tmp_0 : "/tmp";
  pattern += "/kiv-pipes-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    return {};
  }
  // Handed to the processes started from here (the engine), which must
  // find the same ports.
  setenv(IpcUnix::FOLDER_ENV_NAME, pattern.c_str(), 1);
  return pattern;
}

} // namespace

std::string IpcUnix::get_folder() {
  const char *runtime_0 = std::getenv("XDG_RUNTIME_DIR");
  if (runtime_0 != nullptr && runtime_0[0] != '\0') {
    return std::string(runtime_0) + "/kiv-pipes";
  }
  const char *handed_0 = std::getenv(FOLDER_ENV_NAME);
  if (handed_0 != nullptr && handed_0[0] != '\0') {
    return handed_0;
  }
  // Never a fixed name under /tmp: another user could make it first.
  static const std::string private_folder = make_private_folder();
  return private_folder;
}

int IpcUnix::prepare_folder() {
  const std::string folder = get_folder();
  if (folder.empty()) {
    return ENOENT;
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return errno;
  }
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0) {
    return errno;
  }
  // Another user's folder (or a link planted in /tmp) could hand our ports
  // to a stranger.
  if (!S_ISDIR(st.st_mode)) {
    return ENOTDIR;
  }
  if (st.st_uid != geteuid()) {
    return EACCES;
  }
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
    return errno;
  }
  return 0;
}

int IpcUnix::make_paths(const std::string &name, std::string &sock_path, std::string &lock_path) {
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return EINVAL;
  }
  const std::string folder = get_folder();
  sock_path = folder + "/" + name;
  lock_path = folder + "/." + name + ".lock";
  if (sock_path.size() >= sizeof(sockaddr_un::sun_path)) {
    return ENAMETOOLONG;
  }
  return 0;
}

unsigned int IpcUnix::fill_addr(void *addr_ptr, const std::string &path) {
  sockaddr_un &addr = *static_cast<sockaddr_un *>(addr_ptr);
  std::memset(&addr, 0, sizeof(addr));
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return static_cast<unsigned int>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

bool IpcUnix::get_peer_uid(int fd, uid_t &uid) {
  ucred cred;
  socklen_t len = sizeof(cred);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred)) {
    return false;
  }
  uid = cred.uid;
  return true;
}

void IpcUnix::encode_header(std::uint8_t *header_ptr, std::uint32_t size) {
  kiv::util::BigEndian::write_uint32(header_ptr, size);
}

std::uint32_t IpcUnix::decode_header(const std::uint8_t *header_ptr) {
  return kiv::util::BigEndian::read_uint32(header_ptr);
}

} // namespace kiv::task
