#pragma once

#include "kiv/util/ObserverInterface.h"

namespace kiv::util {

// Something that calls update(*this) of its registered observers when it
// changes. The observers are not owned and must outlive their registration.
class ObservableInterface {
public:
  virtual ~ObservableInterface() = default;

  void add_observer(ObserverInterface &observer) { do_add_observer(observer); }
  void remove_observer(ObserverInterface &observer) { do_remove_observer(observer); }
  void notify_observers() { do_notify_observers(); }

protected:
  virtual void do_add_observer(ObserverInterface &observer) = 0;
  virtual void do_remove_observer(ObserverInterface &observer) = 0;
  virtual void do_notify_observers() = 0;
};

} // namespace kiv::util
