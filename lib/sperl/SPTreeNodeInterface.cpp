#include "sperl/SPTreeNodeInterface.h"

#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"

namespace sperl {

int SPTreeNodeInterface::send_message(MessageInterface &msg) {
  if (dynamic_cast<MessageUp *>(&msg) != nullptr) {
    return _father_ptr != nullptr ? _father_ptr->send_message(msg) : -1;
  }
  if (const auto *show_ptr = dynamic_cast<ShowObject *>(&msg)) {
    set_show_flag(show_ptr->is_shown());
  }
  return do_send_message(msg);
}

void SPTreeNodeInterface::invalidate_all() {
  Invalidate msg(_area);
  send_message(msg);
}

} // namespace sperl
