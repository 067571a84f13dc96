#include "kiv/vorl/file/DataStreamOutput.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/file/BlockDeflater.h"
#include "kiv/vorl/object/Err.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::vorl {

namespace {

constexpr std::uint8_t ENVELOPE_HEAD[8] = {'z', 'l', 'i', 'b', 'x', 'x', 'x', 'x'};

} // namespace

DataStreamOutput::DataStreamOutput() = default;

DataStreamOutput::~DataStreamOutput() {
  try {
    close();
  } catch (...) {
  }
}

void DataStreamOutput::set_mem_output(std::vector<std::uint8_t> &data) {
  _data_ptr = &data;
  _str_ptr = nullptr;
}

void DataStreamOutput::set_mem_output(std::string &str) {
  _str_ptr = &str;
  _data_ptr = nullptr;
}

int DataStreamOutput::set_file_output(const char *path_0) {
  drop_file();
  if (path_0 == nullptr || *path_0 == '\0') {
    KIV_LOG_ERR("DataStreamOutput::set_file_output(): No file name.");
    return Err_DS_STREAM_OPEN_ERROR;
  }
  // Beside the destination, so that the final rename stays on one file system.
  std::string tmp = std::string(path_0) + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    KIV_LOG_ERR("DataStreamOutput::set_file_output(): Cannot create a file beside \"%1%\" (errno %2%).", path_0, errno);
    return Err_DS_STREAM_OPEN_ERROR;
  }
  // mkstemp makes the file private; a document file gets the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  _ofs_ptr = ::fdopen(fd, "wb");
  if (_ofs_ptr == nullptr) {
    ::close(fd);
    ::unlink(tmp.c_str());
    KIV_LOG_ERR("DataStreamOutput::set_file_output(): Cannot open \"%1%\".", tmp.c_str());
    return Err_DS_STREAM_OPEN_ERROR;
  }
  _file_path = path_0;
  _tmp_path = tmp;
  return 0;
}

void DataStreamOutput::set_filter_zlib() {
  if (_deflater_ptr != nullptr) {
    return;
  }
  _deflater_ptr = std::make_unique<BlockDeflater>(
      [this](const std::uint8_t *data_ptr, std::size_t len) { send_dest(data_ptr, len); });
  _z_flag = true;
}

void DataStreamOutput::print_raw(const std::vector<std::uint8_t> &data) { print_raw(data.data(), data.size()); }

void DataStreamOutput::print_raw_slow(const std::uint8_t *data_ptr, std::size_t len) {
  if (!_begun_flag) {
    // Begins the output as a formatted piece would.
    cat("");
  }
  if (len == 0) {
    return;
  }
  _length += len;
  if (len <= BUF_LEN - _buf_len) {
    std::memcpy(_buf + _buf_len, data_ptr, len);
    _buf_len += static_cast<std::uint32_t>(len);
    if (_buf_len == BUF_LEN) {
      flush_buf();
    }
    return;
  }
  flush_buf();
  if (len < BUF_LEN) {
    std::memcpy(_buf, data_ptr, len);
    _buf_len = static_cast<std::uint32_t>(len);
    return;
  }
  send(data_ptr, len);
}

int DataStreamOutput::close() {
  if (_closed_flag) {
    return _err;
  }
  flush_buf();
  _closed_flag = true;
  if (_deflater_ptr != nullptr) {
    if (_err == 0 && _deflater_ptr->finish() != 0) {
      KIV_LOG_ERR("DataStreamOutput::close(): Deflate failed.");
      fail(Err_CODEC_DEFLATE);
    }
    _deflater_ptr.reset();
    if (_err == 0) {
      patch_length();
    }
  }
  if (_ofs_ptr != nullptr) {
    if (std::fflush(_ofs_ptr) != 0 || ::fsync(::fileno(_ofs_ptr)) != 0) {
      KIV_LOG_ERR("DataStreamOutput::close(): Cannot flush \"%1%\" (errno %2%).", _tmp_path.c_str(), errno);
      fail(Err_DOC_INTERNAL_SYSTEM_ERROR);
    }
    if (std::fclose(_ofs_ptr) != 0) {
      fail(Err_DOC_INTERNAL_SYSTEM_ERROR);
    }
    _ofs_ptr = nullptr;
    if (_err == 0 && ::rename(_tmp_path.c_str(), _file_path.c_str()) != 0) {
      KIV_LOG_ERR("DataStreamOutput::close(): Cannot rename \"%1%\" (errno %2%).", _tmp_path.c_str(), errno);
      fail(Err_DOC_INTERNAL_SYSTEM_ERROR);
    }
    if (_err != 0) {
      ::unlink(_tmp_path.c_str());
    }
    _tmp_path.clear();
    _file_path.clear();
  }
  _data_ptr = nullptr;
  _str_ptr = nullptr;
  return _err;
}

void DataStreamOutput::do_print_begin() {
  // A new output starts after what the old one left pending.
  flush_buf();
  _length = 0;
  _begun_flag = true;
  if (_z_flag) {
    send_dest(ENVELOPE_HEAD, sizeof(ENVELOPE_HEAD));
  }
}

void DataStreamOutput::do_print_char(char c) {
  _buf[_buf_len++] = c;
  ++_length;
  if (_buf_len == BUF_LEN) {
    flush_buf();
  }
}

// Pieces stay in the buffer until it is full: sending each piece on its own
// would cost one deflate call or one write per piece.
void DataStreamOutput::do_print_end() {}

void DataStreamOutput::do_reset() { _length = 0; }

void DataStreamOutput::flush_buf() {
  if (_buf_len == 0) {
    return;
  }
  const std::uint32_t len = _buf_len;
  _buf_len = 0;
  send(reinterpret_cast<const std::uint8_t *>(_buf), len);
}

void DataStreamOutput::send(const std::uint8_t *data_ptr, std::size_t len) {
  if (_err != 0 || _closed_flag) {
    return;
  }
  // Offsets in the format are 32-bit: a longer text cannot be addressed.
  if (_length > std::numeric_limits<std::uint32_t>::max()) {
    KIV_LOG_ERR("DataStreamOutput::send(): The text reaches 4 GiB.");
    fail(Err_FILE_TOO_LONG);
    return;
  }
  if (!_z_flag) {
    send_dest(data_ptr, len);
    return;
  }
  if (_deflater_ptr != nullptr && _deflater_ptr->write(data_ptr, len) != 0) {
    KIV_LOG_ERR("DataStreamOutput::send(): Deflate failed.");
    fail(Err_CODEC_DEFLATE);
  }
}

void DataStreamOutput::send_dest(const std::uint8_t *data_ptr, std::size_t len) {
  if (_err != 0) {
    return;
  }
  if (_ofs_ptr != nullptr) {
    if (std::fwrite(data_ptr, 1, len, _ofs_ptr) != len) {
      KIV_LOG_ERR("DataStreamOutput::send_dest(): Cannot write \"%1%\" (errno %2%).", _tmp_path.c_str(), errno);
      fail(Err_DOC_INTERNAL_SYSTEM_ERROR);
    }
  } else if (_data_ptr != nullptr) {
    _data_ptr->insert(_data_ptr->end(), data_ptr, data_ptr + len);
  } else if (_str_ptr != nullptr) {
    _str_ptr->append(reinterpret_cast<const char *>(data_ptr), len);
  }
}

void DataStreamOutput::patch_length() {
  const std::uint32_t len = static_cast<std::uint32_t>(_length);
  const std::uint8_t be[4] = {static_cast<std::uint8_t>(len >> 24), static_cast<std::uint8_t>(len >> 16),
                              static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len)};
  if (_ofs_ptr != nullptr) {
    if (std::fseek(_ofs_ptr, 4, SEEK_SET) != 0 || std::fwrite(be, 1, 4, _ofs_ptr) != 4) {
      fail(Err_DOC_INTERNAL_SYSTEM_ERROR);
    }
  } else if (_data_ptr != nullptr) {
    if (_data_ptr->size() >= 8) {
      std::memcpy(_data_ptr->data() + 4, be, 4);
    }
  } else if (_str_ptr != nullptr) {
    if (_str_ptr->size() >= 8) {
      std::memcpy(_str_ptr->data() + 4, be, 4);
    }
  }
}

void DataStreamOutput::fail(int err) {
  if (_err == 0) {
    _err = err;
  }
}

void DataStreamOutput::drop_file() {
  if (_ofs_ptr != nullptr) {
    std::fclose(_ofs_ptr);
    _ofs_ptr = nullptr;
    ::unlink(_tmp_path.c_str());
  }
  _tmp_path.clear();
  _file_path.clear();
}

} // namespace kiv::vorl
