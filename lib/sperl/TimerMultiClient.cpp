#include "sperl/TimerMultiClient.h"

#include "sperl/MessagesUp.h"

namespace sperl {

TimerMultiClient::~TimerMultiClient() { stop(); }

void TimerMultiClient::start(double period, MessageHandlerInterface &window) {
  _window_ptr = &window;
  std::int32_t id = -1;
  SetTimer msg(*this, static_cast<float>(period), id);
  if (window.send_message(msg) == 0) {
    _timer_id = id;
  }
}

void TimerMultiClient::stop() {
  if (_timer_id >= 0 && _window_ptr != nullptr) {
    ClearTimer msg(_timer_id);
    _window_ptr->send_message(msg);
  }
  _timer_id = -1;
}

void TimerMultiClient::add_client(MessageHandlerInterface &client) { _client_set.insert(&client); }

void TimerMultiClient::remove_client(MessageHandlerInterface &client) { _client_set.erase(&client); }

void TimerMultiClient::clear_list() { _client_set.clear(); }

int TimerMultiClient::send_message(MessageInterface &msg) {
  // A client may change the set while we walk it: walk a copy and skip the
  // entries removed meanwhile.
  std::vector<MessageHandlerInterface *> nested_arr;
  std::vector<MessageHandlerInterface *> &walk_arr = _walking_flag ? nested_arr : _walk_arr;
  const bool outer_flag = !_walking_flag;
  walk_arr.assign(_client_set.begin(), _client_set.end());
  _walking_flag = true;
  for (MessageHandlerInterface *client_ptr : walk_arr) {
    if (_client_set.count(client_ptr) != 0) {
      client_ptr->send_message(msg);
    }
  }
  if (outer_flag) {
    _walking_flag = false;
  }
  return 0;
}

} // namespace sperl
