#include "kiv/sys/FileOp.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/txt/utf8/Codec8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::sys {

namespace detail {

namespace {

// Closes a descriptor at scope end; errors on close after a failure do not matter.
struct FdGuard {
  int fd = -1;
  ~FdGuard() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
};

int copy_bytes(int in_fd, int out_fd) {
  // copy_file_range lets the file system share or clone blocks; fall back to
  // plain reads and writes where it is not supported.
  for (;;) {
    const ssize_t n = ::copy_file_range(in_fd, nullptr, out_fd, nullptr, 1 << 30, 0);
    if (n == 0) {
      return 0;
    }
    if (n > 0) {
      continue;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
      return errno;
    }
    break;
  }
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(in_fd, buf, sizeof(buf));
    if (n == 0) {
      return 0;
    }
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out_fd, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) {
          continue;
        }
        return errno;
      }
      done += w;
    }
  }
}

} // namespace

int copy_file_over(const char *src, const char *dst) {
  FdGuard in;
  in.fd = ::open(src, O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) {
    return errno;
  }
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) {
    return errno;
  }
  if (S_ISDIR(st.st_mode)) {
    return EISDIR;
  }
  if (!S_ISREG(st.st_mode)) {
    return EINVAL;
  }
  // The temporary file lies in dst's folder so that the final rename stays
  // on one file system and replaces dst in one step.
  const std::string dst_str(dst);
  const std::size_t slash = dst_str.rfind('/');
  std::string tmp = slash == std::string::npos ? std::string() : dst_str.substr(0, slash + 1);
  tmp += ".kiv-copy-XXXXXX";
  FdGuard out;
  out.fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (out.fd < 0) {
    return errno;
  }
  int err = copy_bytes(in.fd, out.fd);
  if (err == 0 && ::fchmod(out.fd, st.st_mode & 07777) != 0) {
    err = errno;
  }
  if (err == 0) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out.fd, times) != 0) {
      err = errno;
    }
  }
  if (err == 0 && ::close(out.fd) != 0) {
    err = errno;
  }
  out.fd = -1;
  if (err == 0 && ::rename(tmp.c_str(), dst) != 0) {
    err = errno;
  }
  if (err != 0) {
    ::unlink(tmp.c_str());
  }
  return err;
}

int move_file_over(const char *src, const char *dst) {
  if (::rename(src, dst) == 0) {
    return 0;
  }
  if (errno != EXDEV) {
    return errno;
  }
  const int err = copy_file_over(src, dst);
  if (err != 0) {
    return err;
  }
  if (::unlink(src) != 0) {
    return errno;
  }
  return 0;
}

} // namespace detail

int FileOp::renamoverase_file(const char *src, const char *dst) {
  int ret = kiv::txt::utf8::Codec8::check_string_valid(src);
  if (ret == 0) {
    ret = kiv::txt::utf8::Codec8::check_string_valid(dst);
  }
  if (ret != 0) {
    return ret;
  }
  const int err = detail::move_file_over(src, dst);
  if (err != 0) {
    KIV_LOG_ERR("renamoverase_file(): Failed to move or rename \"%1%\" to \"%2%\". Returned Windows error code "
                "0x%3lm8X%.",
                src, dst, err);
    return Err_CANNOT_OPEN_FILE;
  }
  return 0;
}

} // namespace kiv::sys
