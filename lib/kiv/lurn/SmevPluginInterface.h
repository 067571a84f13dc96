#pragma once

#include "kiv/lurn/SmevComponentInterface.h"
#include "kiv/smev/Plugin.h"

#include <cstdint>
#include <vector>

namespace kiv::lurn {

// A hosted plug-in (DSP or view controller) as the engine drives it.
class SmevPluginInterface : public virtual SmevComponentInterface {
public:
  using StateNode = kiv::smev::Plugin::StateNode;

  int init() { return do_init(); }
  int restore() { return do_restore(); }
  int load_state(const StateNode *head_ptr) { return do_load_state(head_ptr); }
  // chunk: the bytes the plug-in lays its state out in, cut to those used;
  // max_size: the chunk size asked for, on return what the plug-in wrote.
  int save_state(std::vector<std::uint8_t> &chunk, std::int64_t &max_size, const StateNode *&head_ptr) {
    return do_save_state(chunk, max_size, head_ptr);
  }

protected:
  virtual int do_init() = 0;
  virtual int do_restore() = 0;
  virtual int do_load_state(const StateNode *head_ptr) = 0;
  virtual int do_save_state(std::vector<std::uint8_t> &chunk, std::int64_t &max_size, const StateNode *&head_ptr) = 0;
};

} // namespace kiv::lurn
