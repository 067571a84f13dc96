#pragma once

#include "sperl/MessageHandlerInterface.h"

#include <cstdint>
#include <set>
#include <vector>

namespace sperl {

// Several handlers sharing one window timer. Clients are not owned and may
// add or remove clients (themselves included) while a message is passed on.
// GUI thread only.
class TimerMultiClient : public MessageHandlerInterface {
public:
  TimerMultiClient() = default;
  ~TimerMultiClient() override;
  TimerMultiClient(const TimerMultiClient &) = delete;
  TimerMultiClient &operator=(const TimerMultiClient &) = delete;

  // Called on a stopped object; window receives SetTimer and later ClearTimer.
  void start(double period, MessageHandlerInterface &window);
  void stop();

  void add_client(MessageHandlerInterface &client);
  void remove_client(MessageHandlerInterface &client);
  void clear_list();

  // Passes the message to every client in set order; always 0.
  int send_message(MessageInterface &msg) override;

private:
  std::set<MessageHandlerInterface *> _client_set;
  // Copy of the clients walked by the outermost send; kept for its capacity.
  std::vector<MessageHandlerInterface *> _walk_arr;
  bool _walking_flag = false;
  std::int32_t _timer_id = -1;
  MessageHandlerInterface *_window_ptr = nullptr;
};

} // namespace sperl
