#pragma once

#include "sperl/Coord2D.h"
#include "sperl/MessageHandlerInterface.h"

namespace sperl {

// The editor's window, platform-neutral: owns the timers of its controls
// and is the father of the layout trees' roots. GUI thread only.
class WindowInterface : public MessageHandlerInterface {
public:
  explicit WindowInterface(const Coord2D &size) : _size(size), _max_size(size) {}

  void set_resize_flag(bool flag) { _resize_flag = flag; }
  bool can_resize() const { return _resize_flag; }
  const Coord2D &get_size() const { return _size; }
  void set_size(const Coord2D &size) {
    _size = size;
    resize();
  }
  const Coord2D &get_max_size() const { return _max_size; }
  void set_max_size(const Coord2D &size) { _max_size = size; }

  // 0, or -1 when the platform refuses.
  int open(void *parent_ptr) { return do_open(parent_ptr); }
  void close() { do_close(); }

protected:
  virtual int do_open(void *parent_ptr) = 0;
  virtual void do_close() = 0;
  virtual void resize() {}

private:
  bool _resize_flag = false;
  Coord2D _size;
  Coord2D _max_size;
};

} // namespace sperl
