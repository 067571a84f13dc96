#pragma once

#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/Plugin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::lurn {

class SmevCmdSender;

// Saves and loads a plug-in's state through its point, checking that the
// node list the plug-in lays out stays inside the chunk it was lent.
// Non-real-time threads only.
class SmevPluginHelper {
public:
  using StateNode = kiv::smev::Plugin::StateNode;

  // Largest chunk lent: the size must fit the interface's 32-bit length.
  static constexpr std::int64_t MAX_CHUNK_SIZE = std::int64_t(1) << 31;

  SmevPluginHelper(std::string unique_id, kiv::pibase::BidirComPoint &com_point, SmevCmdSender &cmd_sender);

  // chunk gets max_size bytes (0 or more, below MAX_CHUNK_SIZE, else -14478)
  // and is cut to the highest byte a node, key or data block uses; max_size
  // and head_ptr get what the plug-in wrote back, whatever the result. A
  // node, key or data block outside the chunk, or an empty key: -2.
  int save_state(std::vector<std::uint8_t> &chunk, std::int64_t &max_size, const StateNode *&head_ptr);
  int load_state(const StateNode *head_ptr);
  bool is_com_point_valid() const;
  const std::string &use_unique_id() const { return _unique_id; }

private:
  const std::string _unique_id;
  kiv::pibase::BidirComPoint &_com_point;
  SmevCmdSender &_cmd_sender;
};

} // namespace kiv::lurn
