#pragma once

#include "kiv/util/NotificationFlagInterface.h"
#include "kiv/util/ObserverInterface.h"

namespace kiv::util {

// An observer whose update raises a plain boolean flag: writer and reader
// must be on the same thread (no lock, no atomic).
class NotificationFlag : public ObserverInterface, public NotificationFlagInterface {
protected:
  void do_update(ObservableInterface & /*subject*/) override { _flag = true; }
  bool do_get_state() const override { return _flag; }
  void do_set() override { _flag = true; }
  void do_reset() override { _flag = false; }

private:
  bool _flag = false;
};

} // namespace kiv::util
