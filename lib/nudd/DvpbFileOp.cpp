#include "nudd/DvpbFileOp.h"

#include "basic/ByteOrder.h"
#include "kiv/odbg/Log.h"
#include "nudd/BankConverterInterface.h"
#include "nudd/BankManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace nudd {

namespace {

using kiv::odbg::Debugger;

const std::uint8_t MAGIC[4] = {'D', 'V', 'P', 'B'};

// Writes all of [ptr, ptr + len); false on a short write.
bool write_all(int fd, const std::uint8_t *ptr, size_t len) {
  while (len > 0) {
    const ssize_t ret = ::write(fd, ptr, len);
    if (ret < 0 && errno == EINTR) {
      continue;
    }
    if (ret <= 0) {
      return false;
    }
    ptr += ret;
    len -= static_cast<size_t>(ret);
  }
  return true;
}

// Reads up to len bytes; the number read.
size_t read_all(int fd, std::uint8_t *ptr, size_t len) {
  size_t done = 0;
  while (done < len) {
    const ssize_t ret = ::read(fd, ptr + done, len - done);
    if (ret < 0 && errno == EINTR) {
      continue;
    }
    if (ret <= 0) {
      break;
    }
    done += static_cast<size_t>(ret);
  }
  return done;
}

class Fd {
public:
  explicit Fd(int fd) : _fd(fd) {}
  ~Fd() {
    if (_fd >= 0) {
      ::close(_fd);
    }
  }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  int get() const { return _fd; }
  // Closes now; false when close reports an error.
  bool close() {
    const int ret = ::close(_fd);
    _fd = -1;
    return ret == 0;
  }

private:
  int _fd;
};

} // namespace

int DvpbFileOp::save_bank(const std::string &path, const BankManager &bank) {
  const std::int32_t body_len = bank.get_object_size();
  if (body_len < 0 || body_len > MAX_BODY_LEN) {
    KIV_LOG_ERR("DvpbFileOp::save_bank(): Bank cannot be serialised.");
    return Err_SERIALIZE;
  }
  std::vector<std::uint8_t> buf(HEADER_SIZE + static_cast<size_t>(body_len));
  std::memcpy(buf.data(), MAGIC, sizeof(MAGIC));
  basic::write_be_i32(buf.data() + 4, body_len);
  if (bank.write_to_memory(buf.data() + HEADER_SIZE) != 0) {
    KIV_LOG_ERR("DvpbFileOp::save_bank(): Bank cannot be serialised.");
    return Err_SERIALIZE;
  }

  std::string tmp_path = path + ".tmp-XXXXXX";
  Fd fd(::mkstemp(tmp_path.data()));
  if (fd.get() < 0) {
    KIV_LOG_ERR("DvpbFileOp::save_bank(): Cannot create \"%1%\": %2%.", tmp_path.c_str(), std::strerror(errno));
    return Err_OPEN;
  }
  struct stat st {};
  const mode_t mode = (::stat(path.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
  ::fchmod(fd.get(), mode);

  int ret = Err_OK;
  if (!write_all(fd.get(), buf.data(), HEADER_SIZE)) {
    ret = Err_WRITE_HEADER;
  } else if (!write_all(fd.get(), buf.data() + HEADER_SIZE, static_cast<size_t>(body_len)) ||
             ::fsync(fd.get()) != 0 || !fd.close() || ::rename(tmp_path.c_str(), path.c_str()) != 0) {
    ret = Err_WRITE_BODY;
  }
  if (ret != Err_OK) {
    KIV_LOG_ERR("DvpbFileOp::save_bank(): Cannot write \"%1%\": %2%.", path.c_str(), std::strerror(errno));
    ::unlink(tmp_path.c_str());
  }
  return ret;
}

int DvpbFileOp::load_bank(const std::string &path, BankManager &bank, BankConverterInterface *converter_ptr,
                          bool strict_flag) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    return Err_OPEN;
  }
  std::uint8_t header[HEADER_SIZE];
  if (read_all(fd.get(), header, HEADER_SIZE) < HEADER_SIZE) {
    return Err_READ_HEADER;
  }
  std::int32_t body_len = 0;
  const int ret = check_header(header, body_len);
  if (ret != Err_OK) {
    return ret;
  }
  std::vector<std::uint8_t> body(static_cast<size_t>(body_len));
  if (read_all(fd.get(), body.data(), body.size()) < body.size()) {
    return Err_READ_BODY;
  }
  return check_data(body.data(), body_len, bank, converter_ptr, strict_flag);
}

int DvpbFileOp::load_bank_mem(const std::uint8_t *ptr, std::int64_t len, BankManager &bank,
                              BankConverterInterface *converter_ptr, bool strict_flag) {
  if (ptr == nullptr || len < HEADER_SIZE) {
    return Err_READ_HEADER;
  }
  std::int32_t body_len = 0;
  const int ret = check_header(ptr, body_len);
  if (ret != Err_OK) {
    return ret;
  }
  if (body_len > len - HEADER_SIZE) {
    return Err_READ_BODY;
  }
  return check_data(ptr + HEADER_SIZE, body_len, bank, converter_ptr, strict_flag);
}

int DvpbFileOp::check_header(const std::uint8_t *header_ptr, std::int32_t &body_len) {
  if (std::memcmp(header_ptr, MAGIC, sizeof(MAGIC)) != 0) {
    return Err_MAGIC;
  }
  body_len = basic::read_be_i32(header_ptr + 4);
  if (body_len < 0 || body_len > MAX_BODY_LEN) {
    return Err_READ_BODY;
  }
  return Err_OK;
}

int DvpbFileOp::check_data(const std::uint8_t *body_ptr, std::int64_t body_len, BankManager &bank,
                           BankConverterInterface *converter_ptr, bool strict_flag) {
  BankManager tmp;
  if (tmp.read_from_memory(body_ptr, body_len) != 0) {
    return Err_PARSE;
  }
  if (converter_ptr != nullptr && !converter_ptr->convert_bank(tmp)) {
    return Err_CONVERT;
  }
  if (strict_flag) {
    if (tmp.get_nbr_prog() != bank.get_nbr_prog()) {
      return Err_STRICT_COUNT;
    }
    for (long i = 0; i < tmp.get_nbr_prog(); ++i) {
      if (tmp[i].get_nbr_param() != bank[i].get_nbr_param()) {
        return Err_STRICT_PARAM;
      }
    }
  }
  bank.swap(tmp);
  return Err_OK;
}

} // namespace nudd
