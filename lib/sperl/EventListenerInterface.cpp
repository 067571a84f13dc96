#include "sperl/EventListenerInterface.h"

namespace sperl {

double DefaultEventListener::change_num_val(double val, int priority) {
  if (_misc_mgr_ptr != nullptr) {
    _misc_mgr_ptr->misc_change_num_val(val, priority);
  }
  return val;
}

void DefaultEventListener::spy_message_pre(const MessageInterface &msg) {
  if (_misc_mgr_ptr != nullptr) {
    _misc_mgr_ptr->misc_spy_message_pre(msg);
  }
}

void DefaultEventListener::spy_message_post(const MessageInterface &msg) {
  if (_misc_mgr_ptr != nullptr) {
    _misc_mgr_ptr->misc_spy_message_post(msg);
  }
}

void DefaultEventListener::set_misc_mgr(MiscMgrInterface &mgr) {
  _misc_mgr_ptr = &mgr;
  mgr.set_listener(*this);
}

} // namespace sperl
