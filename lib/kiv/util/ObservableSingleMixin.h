#pragma once

#include "kiv/util/ObservableInterface.h"

namespace kiv::util {

// An observable with at most one observer: adding one replaces the previous
// one, removing clears it only when it is the registered one. No lock.
class ObservableSingleMixin : public virtual ObservableInterface {
protected:
  void do_add_observer(ObserverInterface &observer) override { _observer_ptr = &observer; }
  void do_remove_observer(ObserverInterface &observer) override {
    if (_observer_ptr == &observer) {
      _observer_ptr = nullptr;
    }
  }
  void do_notify_observers() override {
    if (_observer_ptr != nullptr) {
      _observer_ptr->update(*this);
    }
  }

private:
  ObserverInterface *_observer_ptr = nullptr;
};

} // namespace kiv::util
