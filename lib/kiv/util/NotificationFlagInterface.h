#pragma once

namespace kiv::util {

// A flag raised by notifications and cleared by its reader.
class NotificationFlagInterface {
public:
  virtual ~NotificationFlagInterface() = default;

  bool get_state() const { return do_get_state(); }
  void set() { do_set(); }
  void reset() { do_reset(); }

protected:
  virtual bool do_get_state() const = 0;
  virtual void do_set() = 0;
  virtual void do_reset() = 0;
};

} // namespace kiv::util
