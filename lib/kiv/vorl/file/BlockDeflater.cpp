#include "kiv/vorl/file/BlockDeflater.h"

#include "kiv/vorl/object/Err.h"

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

#include <sys/mman.h>

namespace kiv::vorl {

namespace {

constexpr std::size_t WINDOW_LEN = std::size_t{32} << 10;
// What zlib writes for a 32 KiB window at the default level.
constexpr std::uint8_t ZLIB_HEADER[2] = {0x78, 0x9C};

// libdeflate's fastest level: on the note trace it deflates 20 MB of text
// in about a third of the time of its level 6, to 1.07 times the bytes of
// zlib's default.
constexpr int ONE_PASS_LEVEL = 1;

std::atomic<std::size_t> g_thread_limit{0};

std::size_t max_in_flight() {
  const unsigned cores = std::thread::hardware_concurrency();
  const std::size_t limit = g_thread_limit.load(std::memory_order_relaxed);
  return std::clamp<std::size_t>(cores, 1, limit != 0 ? limit : 8);
}

struct OutFree {
  void operator()(std::uint8_t *ptr) const { std::free(ptr); }
};

struct CompressorFree {
  void operator()(libdeflate_compressor *ptr) const { libdeflate_free_compressor(ptr); }
};

} // namespace

BlockDeflater::BlockDeflater(Sink sink) : _sink(std::move(sink)), _max_in_flight(max_in_flight()) {
  if (_max_in_flight > 1) {
    _pending.reserve(BLOCK_LEN);
  }
}


BlockDeflater::~BlockDeflater() { drop_text(); }

void BlockDeflater::set_thread_limit(std::size_t thread_cnt) {
  g_thread_limit.store(thread_cnt, std::memory_order_relaxed);
}

int BlockDeflater::write(const std::uint8_t *data_ptr, std::size_t len) {
  if (_max_in_flight == 1) {
    // One pass at the end: the whole text is kept.
    if (_err == 0 && !_finished_flag) {
      keep(data_ptr, len);
    }
    return _err;
  }
  while (len > 0 && _err == 0 && !_finished_flag) {
    const std::size_t step = std::min(len, BLOCK_LEN - _pending.size());
    _pending.insert(_pending.end(), data_ptr, data_ptr + step);
    data_ptr += step;
    len -= step;
    if (_pending.size() == BLOCK_LEN) {
      dispatch(false);
    }
  }
  return _err;
}

int BlockDeflater::finish() {
  if (_finished_flag || _err != 0) {
    return _err;
  }
  if (_max_in_flight == 1) {
    finish_one_pass();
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

void BlockDeflater::keep(const std::uint8_t *data_ptr, std::size_t len) {
  if (len > _text_cap - _text_len) {
    constexpr std::size_t PAGE_MASK = (std::size_t{64} << 10) - 1;
    const std::size_t cap = (std::max({_text_len + len, 2 * _text_cap, BLOCK_LEN}) + PAGE_MASK) & ~PAGE_MASK;
    void *grown_ptr = _text_ptr == nullptr
                          ? ::mmap(nullptr, cap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                          : ::mremap(_text_ptr, _text_cap, cap, MREMAP_MAYMOVE);
    if (grown_ptr == MAP_FAILED) {
      _err = Err_CODEC_DEFLATE;
      return;
    }
    _text_ptr = static_cast<std::uint8_t *>(grown_ptr);
    _text_cap = cap;
    ::madvise(_text_ptr, _text_cap, MADV_HUGEPAGE);
  }
  std::memcpy(_text_ptr + _text_len, data_ptr, len);
  _text_len += len;
}

void BlockDeflater::drop_text() {
  if (_text_ptr != nullptr) {
    ::munmap(_text_ptr, _text_cap);
  }
  _text_ptr = nullptr;
  _text_len = 0;
  _text_cap = 0;
}

void BlockDeflater::finish_one_pass() {
  const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(ONE_PASS_LEVEL));
  if (compressor == nullptr) {
    _err = Err_CODEC_DEFLATE;
    return;
  }
  // The header, the raw deflate data and the checksum in one buffer, left
  // uninitialised: most of the bound is never touched.
  const std::uint8_t *text_ptr = _text_ptr != nullptr ? _text_ptr : ZLIB_HEADER;
  const std::size_t cap = sizeof(ZLIB_HEADER) + libdeflate_deflate_compress_bound(compressor.get(), _text_len) + 4;
  const std::unique_ptr<std::uint8_t, OutFree> out_ptr(static_cast<std::uint8_t *>(std::malloc(cap)));
  if (out_ptr == nullptr) {
    _err = Err_CODEC_DEFLATE;
    return;
  }
  std::uint8_t *out = out_ptr.get();
  std::memcpy(out, ZLIB_HEADER, sizeof(ZLIB_HEADER));
  const std::size_t len =
      libdeflate_deflate_compress(compressor.get(), text_ptr, _text_len, out + sizeof(ZLIB_HEADER), cap - 6);
  const std::uint32_t adler = libdeflate_adler32(1, text_ptr, _text_len);
  drop_text();
  if (len == 0) {
    _err = Err_CODEC_DEFLATE;
    return;
  }
  std::uint8_t *trailer_ptr = out + sizeof(ZLIB_HEADER) + len;
  trailer_ptr[0] = static_cast<std::uint8_t>(adler >> 24);
  trailer_ptr[1] = static_cast<std::uint8_t>(adler >> 16);
  trailer_ptr[2] = static_cast<std::uint8_t>(adler >> 8);
  trailer_ptr[3] = static_cast<std::uint8_t>(adler);
  _header_flag = true;
  _sink(out, sizeof(ZLIB_HEADER) + len + 4);
}

BlockDeflater::Block BlockDeflater::compress(std::vector<std::uint8_t> in, std::vector<std::uint8_t> dict,
                                             bool last_flag) {
  Block block;
  block._in_len = in.size();
  block._adler = static_cast<std::uint32_t>(adler32_z(1, in.data(), in.size()));
  z_stream z{};
  // Raw deflate: the header and the checksum are written once for the whole stream.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    block._rc = Err_CODEC_DEFLATE;
    return block;
  }
  if (!dict.empty() && deflateSetDictionary(&z, dict.data(), static_cast<uInt>(dict.size())) != Z_OK) {
    deflateEnd(&z);
    block._rc = Err_CODEC_DEFLATE;
    return block;
  }
  // Room for the worst case and the closing empty block.
  block._out.resize(deflateBound(&z, static_cast<uLong>(in.size())) + 16);
  z.next_in = in.data();
  z.avail_in = static_cast<uInt>(in.size());
  const int flush = last_flag ? Z_FINISH : Z_SYNC_FLUSH;
  std::size_t produced = 0;
  for (;;) {
    z.next_out = block._out.data() + produced;
    z.avail_out = static_cast<uInt>(block._out.size() - produced);
    const int ret = deflate(&z, flush);
    produced = block._out.size() - z.avail_out;
    const bool done = last_flag ? ret == Z_STREAM_END : (ret == Z_OK && z.avail_in == 0 && z.avail_out != 0);
    if (done) {
      break;
    }
    if (ret != Z_OK && ret != Z_BUF_ERROR) {
      block._rc = Err_CODEC_DEFLATE;
      break;
    }
    block._out.resize(block._out.size() * 2);
  }
  deflateEnd(&z);
  block._out.resize(produced);
  return block;
}

} // namespace kiv::vorl
