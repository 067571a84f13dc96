#pragma once

#include "kiv/gesk/ParamSerializerCbInterface.h"
#include "kiv/smev/Plugin.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv::gesk {

// Saves parameter values as one state node keyed "parameters" and reads
// them back. Content: chunks of a 4-byte identifier and a 32-bit big-endian
// payload size: "vers" (version 1), then one "port" per port: scope,
// element, count, then count pairs (index, value as a double). The values
// come from and go to the provider. State data is untrusted: every size is
// checked against the data before it is used.
class ParamChunk {
public:
  using StateNode = kiv::smev::Plugin::StateNode;

  // Bytes the node, the key and the alignment of the content may take: a
  // block of this size or less is refused.
  static constexpr std::int64_t MIN_BLOCK_SIZE = std::int64_t(sizeof(StateNode)) + 10 + 15;

  // Not owned; must be set before saving or reading.
  void set_param_provider(ParamSerializerCbInterface &cb) { _cb_ptr = &cb; }

  // Lays out a node at the start of the host's block (chunk_ptr, max_size
  // bytes), its key after it and the content at the next 16-byte boundary,
  // and links it in front of head. -14499 when the block is too small, head
  // unchanged.
  int save_to_chunk(StateNode *&head, void *chunk_ptr, std::int64_t max_size);
  // Finds the "parameters" node and reads it. No such node: -14498 with
  // must_exist_flag, else 0 and nothing read. A node without key or data:
  // -14497.
  int read_from_chunk(const StateNode *head, bool must_exist_flag);
  // The key and the content, for a host that stores them itself.
  int save_chunk_key(std::vector<std::uint8_t> &key, std::vector<std::uint8_t> &content);
  // Reads a content: each stored value goes to the provider's
  // param_load_set; a refused one is logged. -14491 when the content does
  // not start with "vers", -14497 for a port chunk whose count does not fit,
  // the reader's code when the data ends early.
  int read_chunk_key(const std::uint8_t *data, std::size_t len);
  // Exactly the 10 bytes "parameters".
  static bool compare_key(const std::uint8_t *key, std::size_t len);

private:
  int save_chunk_content(kiv::util::BinaryStreamOutputBase &out);
  int read_ports(kiv::util::BinaryStreamInput &in);

  static const char _key_name_0[];
  static constexpr std::uint32_t _id_vers = 0x76657273; // "vers"
  static constexpr std::uint32_t _id_port = 0x706F7274; // "port"
  static constexpr std::int32_t _cur_vers_num = 1;

  ParamSerializerCbInterface *_cb_ptr = nullptr;
};

} // namespace kiv::gesk
