#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace kiv::vorl {

// Deflates a byte stream into one zlib stream (RFC 1950 header, raw deflate
// data, Adler-32) using several cores: the input is cut into blocks of
// BLOCK_LEN bytes that worker threads compress side by side with ISA-L's
// fast level. Each block is primed with the 32 KiB before it, so the ratio
// stays close to one pass, and ends on a byte boundary (a sync flush), so the
// blocks join into one stream that any inflater reads. A text shorter than a
// block comes out byte for byte as zlib's own deflate at its default level.
// Up to eight blocks are compressed at once (fewer on smaller machines, or
// under set_thread_limit()). On one thread the text is deflated as it comes,
// in one ISA-L stream on the caller's thread.
// The sink gets the bytes in order on the caller's thread. One caller thread;
// the workers only see their block.
class BlockDeflater {
public:
  using Sink = std::function<void(const std::uint8_t *, std::size_t)>;
  static constexpr std::size_t BLOCK_LEN = std::size_t{256} << 10;

  explicit BlockDeflater(Sink sink);
  // Threads of the deflaters made from now on, 1 for one stream on the
  // caller's thread; 0 (the start) for the machine's cores, at most eight.
  // For measuring, and for callers that must not take more cores.
  static void set_thread_limit(std::size_t thread_cnt);
  // Waits for the blocks still being compressed; their bytes are dropped.
  ~BlockDeflater();
  BlockDeflater(const BlockDeflater &) = delete;
  BlockDeflater &operator=(const BlockDeflater &) = delete;

  // 0, or Err_CODEC_DEFLATE once compression failed (later calls do nothing).
  int write(const std::uint8_t *data_ptr, std::size_t len);
  // Compresses the rest and sends the end of the stream; 0 or Err_CODEC_DEFLATE.
  int finish();

private:
  struct Block {
    int _rc = 0;
    std::uint32_t _adler = 1;
    std::size_t _in_len = 0;
    std::vector<std::uint8_t> _out;
  };

  static Block compress(std::vector<std::uint8_t> in, std::vector<std::uint8_t> dict, bool last_flag);
  struct Stream;

  // Deflates the pending input into the one stream (on one thread).
  void stream_pending(bool last_flag);
  // Hands the pending input over as a block.
  void dispatch(bool last_flag);
  // Sends the oldest block's bytes.
  void emit_front();

  Sink _sink;
  const std::size_t _max_in_flight;
  std::vector<std::uint8_t> _pending;
  std::unique_ptr<Stream> _stream; // on one thread only
  std::vector<std::uint8_t> _dict; // the last 32 KiB handed over
  std::deque<std::future<Block>> _in_flight;
  std::uint32_t _adler = 1;
  bool _header_flag = false;
  bool _finished_flag = false;
  int _err = 0;
};

} // namespace kiv::vorl
