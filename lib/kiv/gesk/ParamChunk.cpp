#include "kiv/gesk/ParamChunk.h"

#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/BinaryStreamOutputNa.h"
#include "kiv/util/Err.h"

#include <cstring>
#include <exception>

namespace kiv::gesk {

const char ParamChunk::_key_name_0[] = "parameters";

namespace {

constexpr std::size_t KEY_LEN = 10;
constexpr std::uint32_t HEADER_LEN = 8;
constexpr std::uint32_t PAIR_LEN = 4 + 8;
// A longer list is taken for a loop in the links.
constexpr long MAX_NBR_NODES = 1L << 20;

} // namespace

bool ParamChunk::compare_key(const std::uint8_t *key, std::size_t len) {
  return key != nullptr && len == KEY_LEN && std::memcmp(key, _key_name_0, KEY_LEN) == 0;
}

int ParamChunk::save_chunk_content(kiv::util::BinaryStreamOutputBase &out) {
  try {
    out.write(_id_vers);
    out.write(std::uint32_t(4));
    out.write(_cur_vers_num);
    _cb_ptr->param_save_port_start();
    while (_cb_ptr->param_save_port_has_more_elt()) {
      const std::uint32_t chunk_pos = out.size();
      out.write(_id_port);
      out.write(std::uint32_t(0));
      kiv::smev::ParamScope scope = kiv::smev::ParamScope_GLOBAL;
      int elt = 0;
      _cb_ptr->param_save_port_get_details(scope, elt);
      out.write(std::int32_t(scope));
      out.write(std::int32_t(elt));
      const std::uint32_t count_pos = out.size();
      out.write(std::int32_t(0));
      std::int32_t count = 0;
      _cb_ptr->param_save_elt_start();
      while (_cb_ptr->param_save_elt_has_more_elt()) {
        int index = 0;
        double val = 0;
        _cb_ptr->param_save_elt_get_details(index, val);
        out.write(std::int32_t(index));
        out.write(val);
        _cb_ptr->param_save_elt_iterate();
        ++count;
      }
      out.overwrite(count, count_pos);
      out.overwrite(std::uint32_t(out.size() - chunk_pos - HEADER_LEN), chunk_pos + 4);
      _cb_ptr->param_save_port_iterate();
    }
  } catch (const std::exception &) {
    return kiv::smev::Err_NO_ROOM;
  }
  return 0;
}

int ParamChunk::save_to_chunk(StateNode *&head, void *chunk_ptr, std::int64_t max_size) {
  if (chunk_ptr == nullptr || max_size <= MIN_BLOCK_SIZE || _cb_ptr == nullptr) {
    return kiv::smev::Err_NO_ROOM;
  }
  auto *const block_ptr = static_cast<std::uint8_t *>(chunk_ptr);
  std::uint8_t *const key_ptr = block_ptr + sizeof(StateNode);
  const std::uintptr_t key_end = reinterpret_cast<std::uintptr_t>(key_ptr + KEY_LEN);
  std::uint8_t *const data_ptr = block_ptr + ((key_end + 15) / 16 * 16 - reinterpret_cast<std::uintptr_t>(block_ptr));
  const std::int64_t room = max_size - (data_ptr - block_ptr);
  const std::uint32_t room32 = (room > std::int64_t(UINT32_MAX)) ? UINT32_MAX : std::uint32_t(room);

  // The host's block need not be aligned for a node: it is written byte-wise.
  StateNode node{};
  node.key_size = std::int64_t(KEY_LEN);
  node.data_size = 0;
  node.key_ptr = key_ptr;
  node.data_ptr = data_ptr;
  node.next_ptr = head;
  node.flags = 0;
  std::memcpy(block_ptr, &node, sizeof(node));
  std::memcpy(key_ptr, _key_name_0, KEY_LEN);
  StateNode *const old_head = head;
  head = reinterpret_cast<StateNode *>(block_ptr);

  kiv::util::BinaryStreamOutputNa out(data_ptr, room32);
  const int ret = save_chunk_content(out);
  if (ret != 0) {
    head = old_head;
    return ret;
  }
  node.data_size = std::int64_t(out.size());
  std::memcpy(block_ptr, &node, sizeof(node));
  return 0;
}

int ParamChunk::read_from_chunk(const StateNode *head, bool must_exist_flag) {
  const StateNode *found_ptr = nullptr;
  long nbr_nodes = 0;
  for (const StateNode *node_ptr = head; node_ptr != nullptr && found_ptr == nullptr; node_ptr = node_ptr->next_ptr) {
    if (node_ptr->key_ptr == nullptr || node_ptr->key_size <= 0 || ++nbr_nodes > MAX_NBR_NODES) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    if (compare_key(static_cast<const std::uint8_t *>(node_ptr->key_ptr), std::size_t(node_ptr->key_size))) {
      found_ptr = node_ptr;
    }
  }
  if (found_ptr == nullptr) {
    return must_exist_flag ? kiv::smev::Err_NOT_FOUND : 0;
  }
  if (found_ptr->data_ptr == nullptr || found_ptr->data_size <= 0 || found_ptr->data_size > std::int64_t(UINT32_MAX)) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  return read_chunk_key(static_cast<const std::uint8_t *>(found_ptr->data_ptr), std::size_t(found_ptr->data_size));
}

int ParamChunk::save_chunk_key(std::vector<std::uint8_t> &key, std::vector<std::uint8_t> &content) {
  if (_cb_ptr == nullptr) {
    return kiv::smev::Err_NOT_FOUND;
  }
  key.assign(_key_name_0, _key_name_0 + KEY_LEN);
  content.clear();
  kiv::util::BinaryStreamOutput out(content);
  return save_chunk_content(out);
}

int ParamChunk::read_chunk_key(const std::uint8_t *data, std::size_t len) {
  if (data == nullptr || len > UINT32_MAX || _cb_ptr == nullptr) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  kiv::util::BinaryStreamInput in(data, std::uint32_t(len));
  std::uint32_t id = 0;
  std::uint32_t size = 0;
  std::int32_t vers = 0;
  int ret = in.read(id);
  if (ret != 0) {
    return ret;
  }
  if (id != _id_vers) {
    return kiv::smev::Err_BAD_FORMAT;
  }
  if ((ret = in.read(size)) != 0 || (ret = in.read(vers)) != 0) {
    return ret;
  }
  const std::uint64_t vers_end = std::uint64_t(HEADER_LEN) + size;
  if (vers_end > len) {
    return kiv::util::Err_EOS;
  }
  in.seek_beg(std::uint32_t(vers_end));

  _cb_ptr->param_load_begin();
  ret = read_ports(in);
  _cb_ptr->param_load_end();
  return ret;
}

int ParamChunk::read_ports(kiv::util::BinaryStreamInput &in) {
  while (in.size() >= HEADER_LEN) {
    const std::uint32_t chunk_pos = in.tell();
    std::uint32_t id = 0;
    std::uint32_t size = 0;
    in.read(id);
    in.read(size);
    if (id != _id_port) {
      break;
    }
    const std::uint64_t chunk_end = std::uint64_t(chunk_pos) + HEADER_LEN + size;
    if (chunk_end > std::uint64_t(in.tell()) + in.size()) {
      return kiv::util::Err_EOS;
    }
    std::int32_t scope = 0;
    std::int32_t elt = 0;
    std::int32_t count = 0;
    if (size < 12) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    in.read(scope);
    in.read(elt);
    in.read(count);
    if (count < 0 || std::uint64_t(count) * PAIR_LEN > size - 12) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    for (std::int32_t k = 0; k < count; ++k) {
      std::int32_t index = 0;
      double val = 0;
      in.read(index);
      in.read(val);
      if (!_cb_ptr->param_load_set(kiv::smev::ParamScope(scope), elt, index, val)) {
        KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
                "ParamChunk::read_chunk_key(): Value refused (scope %1%, element %2%, index %3%).", int(scope),
                int(elt), int(index));
      }
    }
    in.seek_beg(std::uint32_t(chunk_end));
  }
  return 0;
}

} // namespace kiv::gesk
