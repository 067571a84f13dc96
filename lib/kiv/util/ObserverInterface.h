#pragma once

namespace kiv::util {

class ObservableInterface;

// Told by an observable that it changed; called synchronously on the thread
// that made the change.
class ObserverInterface {
public:
  virtual ~ObserverInterface() = default;

  void update(ObservableInterface &subject) { do_update(subject); }

protected:
  virtual void do_update(ObservableInterface &subject) = 0;
};

} // namespace kiv::util
