#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

namespace kiv::task {

// Where pipe ports live and how their messages are framed: a port is a
// Unix-domain stream socket in a per-user folder of mode 0700, and each
// message travels as a 4-byte big-endian length followed by the payload.
// Shared by the reading and the writing end; stateless.
class IpcUnix {
public:
  static constexpr int HEADER_SIZE = 4;
  // A declared length above this breaks the connection.
  static constexpr std::uint32_t MAX_MSG_SIZE = std::uint32_t(1) << 30;

  // The environment variable that hands a parent's private folder to the
  // processes it starts.
  static constexpr const char *FOLDER_ENV_NAME = "KIV_PIPE_DIR";

  // "$XDG_RUNTIME_DIR/kiv-pipes"; else the folder named by KIV_PIPE_DIR (a
  // parent's); else a private folder this process makes once with mkdtemp
  // (mode 0700, "$TMPDIR/kiv-pipes-XXXXXX") and names in KIV_PIPE_DIR for
  // the processes it starts (call it once at start-up, before other threads
  // read the environment). "" when that folder cannot be made.
  static std::string get_folder();
  // Creates the folder when missing (0700) and checks that it is a real
  // folder of this user, tightening its mode when it is open to others.
  // 0, or an errno value.
  static int prepare_folder();
  // Socket path and lock-file path of a port. EINVAL for a name that is empty,
  // starts with '.' or holds '/' (it would leave the folder or clash with the
  // lock files), ENAMETOOLONG when the path does not fit a socket address.
  // 0, or that errno value.
  static int make_paths(const std::string &name, std::string &sock_path, std::string &lock_path);
  // Fills a sockaddr_un for path (which make_paths checked); returns its length.
  static unsigned int fill_addr(void *addr_ptr, const std::string &path);
  // The user id of the process at the other end of a connected socket; false
  // when it cannot be read.
  static bool get_peer_uid(int fd, uid_t &uid);

  static void encode_header(std::uint8_t *header_ptr, std::uint32_t size);
  static std::uint32_t decode_header(const std::uint8_t *header_ptr);
};

} // namespace kiv::task
