#pragma once

#include "kiv/util/NotificationFlagInterface.h"
#include "kiv/util/ObservableSingleMixin.h"
#include "kiv/util/ObserverInterface.h"

namespace kiv::util {

// A notification flag that passes each notification on to its own single
// observer (often another flag), so that a change raises both the flag of
// what changed and a root flag above it. Same thread only: no lock.
class NotificationFlagCascadeSingle : public ObserverInterface,
                                      public NotificationFlagInterface,
                                      public ObservableSingleMixin {
protected:
  void do_update(ObservableInterface & /*subject*/) override {
    do_set();
    notify_observers();
  }
  bool do_get_state() const override { return _flag; }
  void do_set() override { _flag = true; }
  void do_reset() override { _flag = false; }

private:
  bool _flag = false;
};

} // namespace kiv::util
