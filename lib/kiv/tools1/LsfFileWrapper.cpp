#include "kiv/tools1/LsfFileWrapper.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"

#include <cstdint>
#include <cstdio>

namespace kiv::tools1 {

namespace {

// Printed for a position or length that was not computed.
constexpr int64_t NOT_COMPUTED = -999;

// pos = base + offset; false (pos not computed) when it overflows.
bool add_pos(int64_t base, int64_t offset, int64_t &pos) {
  int64_t sum = 0;
  if (__builtin_add_overflow(base, offset, &sum)) {
    return false;
  }
  pos = sum;
  return true;
}

LsfFileWrapper &use_wrapper(void *user_data) { return *static_cast<LsfFileWrapper *>(user_data); }

} // namespace

SF_VIRTUAL_IO LsfFileWrapper::_lsf_virtual_io = {
    &LsfFileWrapper::lsf_get_filelen, &LsfFileWrapper::lsf_seek, &LsfFileWrapper::lsf_read,
    &LsfFileWrapper::lsf_write,       &LsfFileWrapper::lsf_tell,
};

int LsfFileWrapper::open(const char *path, bool write_flag) {
  _write_flag = write_flag;
  return _file_hnd.open(path, write_flag ? kiv::sys::File::Flags_WRITE : kiv::sys::File::Flags_READ);
}

int LsfFileWrapper::close() { return _file_hnd.is_open() ? _file_hnd.close() : 0; }

sf_count_t LsfFileWrapper::get_filelen() {
  int64_t len = 0;
  if (_file_hnd.get_length(len) != 0) {
    KIV_LOG_ERR("lsf_get_filelen(): cannot retrieve file length.");
    return 0;
  }
  return len;
}

sf_count_t LsfFileWrapper::seek(sf_count_t offset, int whence) {
  int64_t pos = NOT_COMPUTED;
  int64_t len = NOT_COMPUTED;
  bool ok_flag = true;

  if (whence == SEEK_CUR) {
    int64_t cur = 0;
    ok_flag = (_file_hnd.get_pos(cur) == 0);
    ok_flag = ok_flag && add_pos(cur, offset, pos);
  } else if (whence == SEEK_END) {
    ok_flag = (_file_hnd.get_length(len) == 0);
    if (!ok_flag) {
      len = NOT_COMPUTED;
    }
    ok_flag = ok_flag && add_pos(len, offset, pos);
  } else {
    pos = offset;
  }

  ok_flag = ok_flag && pos >= 0;
  if (ok_flag && !_write_flag) {
    if (len == NOT_COMPUTED) {
      ok_flag = (_file_hnd.get_length(len) == 0);
      if (!ok_flag) {
        len = NOT_COMPUTED;
      }
    }
    ok_flag = ok_flag && pos <= len;
  }
  ok_flag = ok_flag && (_file_hnd.seek(pos) == 0);

  if (!ok_flag) {
    KIV_LOG_ERR("lsf_seek(): Cannot seek. offset=%1%, whence=%2%, pos=%3%, len=%4%", static_cast<int64_t>(offset),
                whence, pos, len);
    return kiv::sys::Err_CANNOT_SET_FILE_POSITION;
  }
  return pos;
}

sf_count_t LsfFileWrapper::read(void *ptr, sf_count_t count) {
  if (count <= 0) {
    return 0;
  }
  // Ask only for the bytes that remain, so that the last partial block of a
  // file is delivered instead of failing as a read past the end.
  int64_t pos = 0;
  int64_t len = 0;
  const bool pos_known_flag = (_file_hnd.get_pos(pos) == 0);
  if (pos_known_flag && _file_hnd.get_length(len) == 0) {
    if (pos >= len) {
      return 0;
    }
    if (count > len - pos) {
      count = len - pos;
    }
  }

  auto *buf = static_cast<uint8_t *>(ptr);
  sf_count_t done = 0;
  while (done < count) {
    const sf_count_t piece = (count - done < MAX_PIECE) ? count - done : MAX_PIECE;
    if (_file_hnd.read(buf + done, static_cast<long>(piece)) != 0) {
      // The file may have shrunk meanwhile: count what the failed piece
      // still delivered.
      int64_t piece_end = 0;
      if (pos_known_flag && _file_hnd.get_pos(piece_end) == 0) {
        const int64_t got = piece_end - (pos + done);
        if (got > 0 && got < piece) {
          done += got;
        }
      }
      KIV_LOG_ERR("lsf_read(): Error while reading. Successfully read %1% over %2% bytes.", static_cast<int64_t>(done),
                  static_cast<int64_t>(count));
      return done;
    }
    done += piece;
  }
  return done;
}

sf_count_t LsfFileWrapper::write(const void *ptr, sf_count_t count) {
  if (count <= 0) {
    return 0;
  }
  const auto *buf = static_cast<const uint8_t *>(ptr);
  sf_count_t done = 0;
  while (done < count) {
    const sf_count_t piece = (count - done < MAX_PIECE) ? count - done : MAX_PIECE;
    if (_file_hnd.write(buf + done, static_cast<long>(piece)) != 0) {
      KIV_LOG_ERR("lsf_write(): Error while writing. Successfully wrote %1% over %2% bytes.",
                  static_cast<int64_t>(done), static_cast<int64_t>(count));
      return done;
    }
    done += piece;
  }
  return done;
}

sf_count_t LsfFileWrapper::tell() {
  int64_t pos = 0;
  if (_file_hnd.get_pos(pos) != 0) {
    KIV_LOG_ERR("lsf_tell(): Cannot tell where I am.");
    return 0;
  }
  return pos;
}

sf_count_t LsfFileWrapper::lsf_get_filelen(void *user_data) { return use_wrapper(user_data).get_filelen(); }

sf_count_t LsfFileWrapper::lsf_seek(sf_count_t offset, int whence, void *user_data) {
  return use_wrapper(user_data).seek(offset, whence);
}

sf_count_t LsfFileWrapper::lsf_read(void *ptr, sf_count_t count, void *user_data) {
  return use_wrapper(user_data).read(ptr, count);
}

sf_count_t LsfFileWrapper::lsf_write(const void *ptr, sf_count_t count, void *user_data) {
  return use_wrapper(user_data).write(ptr, count);
}

sf_count_t LsfFileWrapper::lsf_tell(void *user_data) { return use_wrapper(user_data).tell(); }

} // namespace kiv::tools1
