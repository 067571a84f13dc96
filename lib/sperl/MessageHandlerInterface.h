#pragma once

namespace sperl {

class MessageInterface;

// Everything that receives GUI messages: the window, tree nodes, controls,
// the timer fan-out. Down messages: 0 goes on, anything else consumes. The
// tree nodes route here and hand down messages to their own do_send_message,
// so this one stays the virtual itself.
class MessageHandlerInterface {
public:
  virtual ~MessageHandlerInterface() = default;

  virtual int send_message(MessageInterface &msg) = 0;
};

} // namespace sperl
