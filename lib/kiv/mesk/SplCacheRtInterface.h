#pragma once

#include <cstdint>

namespace kiv::mesk {

class SplCacheIteratorRead;
class SplCacheIteratorWrite;

// The sample cache's real-time side, for callers that hold the engine's
// real-time mutex for the processing cycle. Real-time safe: no allocation, no
// wait for the disk; only the cache's own read and write mutexes are taken.
// Results: 0, Err_UNKNOWN_FILE_ID, Err_OUT_OF_FILE or Err_FILE_DATA_NOT_LOCKABLE.
class SplCacheRtInterface {
public:
  virtual ~SplCacheRtInterface() = default;

  // Asks for the blocks of [pos, pos + len) so that the background pass loads them.
  int prefetch_data(std::int32_t file_id, std::int64_t pos, std::int32_t len) {
    return do_prefetch_data(file_id, pos, len);
  }
  // Positions it on the first full cell of the range.
  int get_data(std::int32_t file_id, std::int64_t pos, std::int32_t len, SplCacheIteratorRead &it) {
    return do_get_data(file_id, pos, len, it);
  }
  // Appends len frames to a file being created; it points at the first cell to fill.
  int push_data(std::int32_t file_id, std::int32_t len, SplCacheIteratorWrite &it) {
    return do_push_data(file_id, len, it);
  }

protected:
  virtual int do_prefetch_data(std::int32_t file_id, std::int64_t pos, std::int32_t len) = 0;
  virtual int do_get_data(std::int32_t file_id, std::int64_t pos, std::int32_t len, SplCacheIteratorRead &it) = 0;
  virtual int do_push_data(std::int32_t file_id, std::int32_t len, SplCacheIteratorWrite &it) = 0;
};

} // namespace kiv::mesk
