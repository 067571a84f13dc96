#pragma once

namespace sperl {

class MessageInterface;

// Everything that receives GUI messages: the window, tree nodes, controls,
// the timer fan-out. Down messages: 0 goes on, anything else consumes.
class MessageHandlerInterface {
public:
  virtual ~MessageHandlerInterface() = default;

  int send_message(MessageInterface &msg) { return do_send_message(msg); }

protected:
  virtual int do_send_message(MessageInterface &msg) = 0;
};

} // namespace sperl
