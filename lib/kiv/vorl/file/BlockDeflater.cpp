#include "kiv/vorl/file/BlockDeflater.h"

#include "kiv/vorl/object/Err.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>


namespace kiv::vorl {

namespace {

constexpr std::size_t WINDOW_LEN = std::size_t{32} << 10;
// What zlib writes for a 32 KiB window at the default level.
constexpr std::uint8_t ZLIB_HEADER[2] = {0x78, 0x9C};

// ISA-L's level 1: on the note trace it deflates 20 MB of text about three
// times as fast as libdeflate's fastest level, to the same size (1.07 times
// the bytes of zlib's default).
constexpr int ISAL_LEVEL = 1;

std::atomic<std::size_t> g_thread_limit{0};

std::size_t max_in_flight() {
  const unsigned cores = std::thread::hardware_concurrency();
  const std::size_t limit = g_thread_limit.load(std::memory_order_relaxed);
  return std::clamp<std::size_t>(cores, 1, limit != 0 ? limit : 8);
}

// Compressed bytes in a buffer left uninitialised: most of the worst-case
// room is never touched.
class OutBuf {
public:
  OutBuf() = default;
  OutBuf(const OutBuf &) = delete;
  OutBuf &operator=(const OutBuf &) = delete;
  ~OutBuf() { std::free(_ptr); }
  bool reserve(std::size_t cap) {
    if (cap <= _cap) {
      return true;
    }
    void *grown_ptr = std::realloc(_ptr, cap);
    if (grown_ptr == nullptr) {
      return false;
    }
    _ptr = static_cast<std::uint8_t *>(grown_ptr);
    _cap = cap;
    return true;
  }
  std::uint8_t *data() const { return _ptr; }
  std::size_t cap() const { return _cap; }
  std::size_t _len = 0;

private:
  std::uint8_t *_ptr = nullptr;
  std::size_t _cap = 0;
};

// Deflates `in` with ISA-L into raw deflate data at the end of `out`,
// growing it when it runs short. Ends with a sync flush (byte-aligned)
// unless `last_flag`, then with the final block. False on failure.
bool isal_deflate_into(const std::uint8_t *in_ptr, std::size_t in_len, const std::vector<std::uint8_t> &dict,
                       bool last_flag, OutBuf &out) {
  // One work buffer per deflating thread, not one per block.
  thread_local std::vector<std::uint8_t> level_buf(ISAL_DEF_LVL1_DEFAULT);
  isal_zstream z;
  isal_deflate_init(&z);
  z.level = ISAL_LEVEL;
  z.level_buf = level_buf.data();
  z.level_buf_size = static_cast<std::uint32_t>(level_buf.size());
  z.gzip_flag = IGZIP_DEFLATE;
  z.flush = last_flag ? NO_FLUSH : SYNC_FLUSH;
  z.end_of_stream = last_flag ? 1 : 0;
  if (!dict.empty() && isal_deflate_set_dict(&z, const_cast<std::uint8_t *>(dict.data()),
                                             static_cast<std::uint32_t>(dict.size())) != COMP_OK) {
    return false;
  }
  // The envelope's cap keeps a text far below 4 GiB, ISA-L's length type.
  z.next_in = const_cast<std::uint8_t *>(in_ptr);
  z.avail_in = static_cast<std::uint32_t>(in_len);
  // Room for the worst case: stored blocks, the flush, the trailer.
  std::size_t cap = out._len + in_len + in_len / 8 + 1024;
  for (;;) {
    if (!out.reserve(cap)) {
      return false;
    }
    const std::uint32_t room = static_cast<std::uint32_t>(std::min<std::size_t>(out.cap() - out._len, UINT32_MAX));
    z.next_out = out.data() + out._len;
    z.avail_out = room;
    if (isal_deflate(&z) != COMP_OK) {
      return false;
    }
    out._len += room - z.avail_out;
    const bool done = last_flag ? z.internal_state.state == ZSTATE_END
                                : z.avail_in == 0 && z.avail_out != 0 && z.internal_state.state == ZSTATE_NEW_HDR;
    if (done) {
      return true;
    }
    cap = 2 * out.cap();
  }
}

} // namespace

// The one stream of the one-thread path: ISA-L's state and its work
// buffers, made once per deflater.
struct BlockDeflater::Stream {
  isal_zstream _z;
  std::vector<std::uint8_t> _level_buf = std::vector<std::uint8_t>(ISAL_DEF_LVL1_DEFAULT);
  std::vector<std::uint8_t> _out = std::vector<std::uint8_t>(BLOCK_LEN);

  Stream() {
    isal_deflate_init(&_z);
    _z.level = ISAL_LEVEL;
    _z.level_buf = _level_buf.data();
    _z.level_buf_size = static_cast<std::uint32_t>(_level_buf.size());
    // Our header goes first; ISA-L writes the data and the Adler-32 trailer.
    _z.gzip_flag = IGZIP_ZLIB_NO_HDR;
  }
};

BlockDeflater::BlockDeflater(Sink sink) : _sink(std::move(sink)), _max_in_flight(max_in_flight()) {
  _pending.reserve(BLOCK_LEN);
  if (_max_in_flight == 1) {
    _stream = std::make_unique<Stream>();
  }
}


BlockDeflater::~BlockDeflater() = default;

void BlockDeflater::set_thread_limit(std::size_t thread_cnt) {
  g_thread_limit.store(thread_cnt, std::memory_order_relaxed);
}

int BlockDeflater::write(const std::uint8_t *data_ptr, std::size_t len) {
  while (len > 0 && _err == 0 && !_finished_flag) {
    const std::size_t step = std::min(len, BLOCK_LEN - _pending.size());
    _pending.insert(_pending.end(), data_ptr, data_ptr + step);
    data_ptr += step;
    len -= step;
    if (_pending.size() == BLOCK_LEN) {
      if (_stream != nullptr) {
        stream_pending(false);
      } else {
        dispatch(false);
      }
    }
  }
  return _err;
}

int BlockDeflater::finish() {
  if (_finished_flag || _err != 0) {
    return _err;
  }
  if (_stream != nullptr) {
    stream_pending(true);
    _stream.reset();
    _finished_flag = true;
    return _err;
  }
  dispatch(true);
  while (!_in_flight.empty() && _err == 0) {
    emit_front();
  }
  _finished_flag = true;
  if (_err == 0) {
    const std::uint8_t trailer[4] = {static_cast<std::uint8_t>(_adler >> 24), static_cast<std::uint8_t>(_adler >> 16),
                                     static_cast<std::uint8_t>(_adler >> 8), static_cast<std::uint8_t>(_adler)};
    _sink(trailer, sizeof(trailer));
  }
  return _err;
}

void BlockDeflater::dispatch(bool last_flag) {
  std::vector<std::uint8_t> in;
  in.swap(_pending);
  if (!last_flag) {
    _pending.reserve(BLOCK_LEN);
  }
  std::vector<std::uint8_t> dict = _dict;
  // The next block looks back over the last 32 KiB of everything so far.
  if (in.size() >= WINDOW_LEN) {
    _dict.assign(in.end() - static_cast<std::ptrdiff_t>(WINDOW_LEN), in.end());
  } else {
    _dict.insert(_dict.end(), in.begin(), in.end());
    if (_dict.size() > WINDOW_LEN) {
      _dict.erase(_dict.begin(), _dict.end() - static_cast<std::ptrdiff_t>(WINDOW_LEN));
    }
  }
  if (_in_flight.size() >= _max_in_flight) {
    emit_front();
  }
  // A short stream is compressed on the caller's thread when its bytes are wanted.
  std::launch policy = (last_flag && _in_flight.empty()) || _max_in_flight == 1 ? std::launch::deferred
                                                                               : std::launch::async;
  try {
    _in_flight.push_back(std::async(policy, &BlockDeflater::compress, std::move(in), std::move(dict), last_flag));
  } catch (const std::system_error &) {
    // No thread to be had: compressed when its turn comes.
    _in_flight.push_back(std::async(std::launch::deferred, &BlockDeflater::compress, std::move(in), std::move(dict),
                                    last_flag));
  }
}

void BlockDeflater::emit_front() {
  Block block;
  try {
    block = _in_flight.front().get();
  } catch (...) {
    block._rc = Err_CODEC_DEFLATE;
  }
  _in_flight.pop_front();
  if (block._rc != 0) {
    _err = block._rc;
    return;
  }
  if (!_header_flag) {
    _sink(ZLIB_HEADER, sizeof(ZLIB_HEADER));
    _header_flag = true;
  }
  if (!block._out.empty()) {
    _sink(block._out.data(), block._out.size());
  }
  _adler = static_cast<std::uint32_t>(adler32_combine(_adler, block._adler, static_cast<z_off_t>(block._in_len)));
}

void BlockDeflater::stream_pending(bool last_flag) {
  if (!_header_flag) {
    _sink(ZLIB_HEADER, sizeof(ZLIB_HEADER));
    _header_flag = true;
  }
  isal_zstream &z = _stream->_z;
  z.next_in = _pending.data();
  z.avail_in = static_cast<std::uint32_t>(_pending.size());
  z.end_of_stream = last_flag ? 1 : 0;
  for (;;) {
    z.next_out = _stream->_out.data();
    z.avail_out = static_cast<std::uint32_t>(_stream->_out.size());
    if (isal_deflate(&z) != COMP_OK) {
      _err = Err_CODEC_DEFLATE;
      return;
    }
    const std::size_t produced = _stream->_out.size() - z.avail_out;
    if (produced != 0) {
      _sink(_stream->_out.data(), produced);
    }
    // More to come while input is left, or until the end is written.
    if (z.avail_in == 0 && (!last_flag || z.internal_state.state == ZSTATE_END)) {
      break;
    }
  }
  _pending.clear();
}

BlockDeflater::Block BlockDeflater::compress(std::vector<std::uint8_t> in, std::vector<std::uint8_t> dict,
                                             bool last_flag) {
  Block block;
  block._in_len = in.size();
  block._adler = libdeflate_adler32(1, in.data(), in.size());
  if (!dict.empty() || !last_flag) {
    // Raw deflate: the header and the checksum are written once for the whole stream.
    OutBuf out;
    if (!isal_deflate_into(in.data(), in.size(), dict, last_flag, out)) {
      block._rc = Err_CODEC_DEFLATE;
      return block;
    }
    block._out.assign(out.data(), out.data() + out._len);
    return block;
  }
  // A stream of one block is zlib's own default deflate, byte for byte.
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    block._rc = Err_CODEC_DEFLATE;
    return block;
  }
  block._out.resize(deflateBound(&z, static_cast<uLong>(in.size())) + 16);
  z.next_in = in.data();
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = block._out.data();
  z.avail_out = static_cast<uInt>(block._out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
    block._rc = Err_CODEC_DEFLATE;
  }
  block._out.resize(block._out.size() - z.avail_out);
  deflateEnd(&z);
  return block;
}

} // namespace kiv::vorl
