#include "nudd/StateChunkReader.h"

#include "basic/IffChunk.h"
#include "nudd/ChunkPluginId.h"

#include <cstring>

namespace nudd {

StateChunkReader::StateChunkReader(const char plugin_id[4], std::vector<Tag> known_tags)
    : _tag_arr(std::move(known_tags)), _rec_arr(_tag_arr.size()) {
  std::memcpy(_plugin_id.data(), plugin_id, 4);
}

int StateChunkReader::read(const std::uint8_t *ptr, std::int64_t len) {
  std::vector<Record> rec_arr(_tag_arr.size());
  bool piid_flag = false;
  bool own_flag = false;
  std::int64_t pos = 0;
  while (ptr != nullptr && len - pos >= basic::IffChunkConst::HEADER_SIZE) {
    const basic::IffChunkConst chunk(ptr + pos);
    const std::int64_t rest = len - pos - basic::IffChunkConst::HEADER_SIZE;
    const std::int64_t size = chunk.get_size();
    const bool fits_flag = size <= rest;
    if (chunk.compare_id(ChunkPluginId::TAG)) {
      if (piid_flag) {
        return Err_REPEATED_TAG;
      }
      if (!fits_flag) {
        return Err_TRUNCATED;
      }
      piid_flag = true;
      own_flag = (size == ChunkPluginId::SIZE && std::memcmp(chunk.get_data(), _plugin_id.data(), 4) == 0);
    } else {
      for (std::size_t i = 0; i < _tag_arr.size(); ++i) {
        if (!chunk.compare_id(_tag_arr[i].data())) {
          continue;
        }
        if (rec_arr[i].found_flag) {
          return Err_REPEATED_TAG;
        }
        if (!fits_flag) {
          return Err_TRUNCATED;
        }
        rec_arr[i] = Record{chunk.get_data(), static_cast<std::uint32_t>(size), true};
        break;
      }
    }
    if (!fits_flag) {
      break; // an unknown record running past the end: nothing further
    }
    pos += basic::IffChunkConst::HEADER_SIZE + size;
  }
  if (!piid_flag) {
    return Err_NO_PLUGIN_ID;
  }
  if (!own_flag) {
    return Err_FOREIGN;
  }
  _rec_arr.swap(rec_arr);
  return Err_OK;
}

} // namespace nudd
