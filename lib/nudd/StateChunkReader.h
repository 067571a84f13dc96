#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace nudd {

// Walks a state chunk (records of basic/IffChunk.h) from an untrusted source:
// finds the payloads of the known tags, skips unknown ones, and accepts the
// chunk only when a "PIID" record carries the plug-in's own identifier and
// no tag repeats. Every payload it hands out lies within the given bytes.
class StateChunkReader {
public:
  using Tag = std::array<char, 4>;

  enum Err : int {
    Err_OK = 0,
    Err_NO_PLUGIN_ID = -1,  // no "PIID" record
    Err_FOREIGN = -2,       // "PIID" of another plug-in (or not 4 bytes)
    Err_REPEATED_TAG = -3,  // a tag seen twice
    Err_TRUNCATED = -4,     // a known record runs past the end
  };

  struct Record {
    const std::uint8_t *data_ptr = nullptr;
    std::uint32_t size = 0;
    bool found_flag = false;
  };

  // known_tags: the serializer's own tags, "PIID" excluded.
  StateChunkReader(const char plugin_id[4], std::vector<Tag> known_tags);

  // Nothing is kept from a refused chunk.
  int read(const std::uint8_t *ptr, std::int64_t len);
  // By index in known_tags.
  const Record &use_record(std::size_t index) const { return _rec_arr[index]; }

private:
  Tag _plugin_id;
  std::vector<Tag> _tag_arr;
  std::vector<Record> _rec_arr;
};

} // namespace nudd
