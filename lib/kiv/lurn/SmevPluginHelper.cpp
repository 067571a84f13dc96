#include "kiv/lurn/SmevPluginHelper.h"

#include "kiv/lurn/SmevCmdSender.h"
#include "kiv/lurn/SmevComponentMixin.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Err.h"

#include <algorithm>
#include <utility>

namespace kiv::lurn {

namespace {

using kiv::smev::Plugin;

constexpr int LEVEL_ERR = kiv::odbg::Debugger::Level_ERROR;

// Whether [ptr, ptr + len) lies in [beg, beg + size), without forming an
// address outside the chunk. end_ofs gets the block's end offset.
bool is_inside(const void *ptr, std::int64_t len, std::uintptr_t beg, std::int64_t size, std::int64_t &end_ofs) {
  const auto addr = reinterpret_cast<std::uintptr_t>(ptr);
  if (len < 0 || addr < beg || addr - beg > std::uint64_t(size)) {
    return false;
  }
  const auto ofs = std::int64_t(addr - beg);
  if (len > size - ofs) {
    return false;
  }
  end_ofs = ofs + len;
  return true;
}

} // namespace

SmevPluginHelper::SmevPluginHelper(std::string unique_id, kiv::pibase::BidirComPoint &com_point,
                                   SmevCmdSender &cmd_sender)
    : _unique_id(std::move(unique_id)), _com_point(com_point), _cmd_sender(cmd_sender) {}

int SmevPluginHelper::save_state(std::vector<std::uint8_t> &chunk, std::int64_t &max_size,
                                 const StateNode *&head_ptr) {
  if (max_size < 0 || max_size >= MAX_CHUNK_SIZE) {
    KIV_LOG(LEVEL_ERR, "save_state(): Wrong chunk size %1%.", static_cast<long long>(max_size));
    chunk.clear();
    return kiv::smev::Err_INVALID_ARGUMENT;
  }
  const std::int64_t size = max_size;
  chunk.resize(std::size_t(size));
  Plugin::CmdPlug::SaveState rec{chunk.data(), nullptr, size};
  const int ret = _cmd_sender.send_simple_command(Plugin::CmdPlug::SAVE_STATE, &rec, true, false);
  max_size = rec.max_size;
  head_ptr = rec.head_ptr;
  if (ret != kiv::pibase::Err_OK) {
    chunk.clear();
    return ret;
  }
  const auto beg = reinterpret_cast<std::uintptr_t>(chunk.data());
  // Nodes that do not overlap are at most this many; a longer walk is a loop.
  const std::int64_t max_nbr_nodes = size / std::int64_t(sizeof(StateNode));
  std::int64_t used = 0;
  long index = 0;
  for (const StateNode *node_ptr = rec.head_ptr; node_ptr != nullptr; node_ptr = node_ptr->next_ptr, ++index) {
    std::int64_t end_ofs = 0;
    if (index >= max_nbr_nodes || !is_inside(node_ptr, sizeof(StateNode), beg, size, end_ofs)) {
      KIV_LOG(LEVEL_ERR, "save_state(): Node %1% is out of the chunk.", index);
      return kiv::pibase::Err_GENERIC_FAILURE;
    }
    used = std::max(used, end_ofs);
    if (node_ptr->key_size < 1) {
      KIV_LOG(LEVEL_ERR, "save_state(): Node %1% has a wrong key size %2%.", index,
              static_cast<long long>(node_ptr->key_size));
      return kiv::pibase::Err_GENERIC_FAILURE;
    }
    if (node_ptr->data_size < 0) {
      KIV_LOG(LEVEL_ERR, "save_state(): Node %1% has a wrong data size %2%.", index,
              static_cast<long long>(node_ptr->data_size));
      return kiv::pibase::Err_GENERIC_FAILURE;
    }
    if (!is_inside(node_ptr->key_ptr, node_ptr->key_size, beg, size, end_ofs)) {
      KIV_LOG(LEVEL_ERR, "save_state(): Key of node %1% is out of the chunk.", index);
      return kiv::pibase::Err_GENERIC_FAILURE;
    }
    used = std::max(used, end_ofs);
    if (node_ptr->data_size > 0 || node_ptr->data_ptr != nullptr) {
      if (!is_inside(node_ptr->data_ptr, node_ptr->data_size, beg, size, end_ofs)) {
        KIV_LOG(LEVEL_ERR, "save_state(): Data of node %1% is out of the chunk.", index);
        return kiv::pibase::Err_GENERIC_FAILURE;
      }
      used = std::max(used, end_ofs);
    }
  }
  chunk.resize(std::size_t(used));
  return kiv::pibase::Err_OK;
}

int SmevPluginHelper::load_state(const StateNode *head_ptr) {
  Plugin::CmdPlug::LoadState rec{head_ptr};
  return _cmd_sender.send_simple_command(Plugin::CmdPlug::LOAD_STATE, &rec, true, false);
}

bool SmevPluginHelper::is_com_point_valid() const { return SmevComponentMixin::is_com_point_valid(_com_point); }

} // namespace kiv::lurn
