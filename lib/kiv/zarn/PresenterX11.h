#pragma once

// Shows a view's back buffer in the view's X window, from the video
// thread's side: a connection of its own (opened at the first present, on
// the video thread), MIT-SHM when the server offers it (XShmPutImage), else
// XPutImage; then it waits out the rest of the display's refresh, so that a
// view redrawn every frame runs at the display's rate.

#include "kiv/zarn/render/Presenter.h"

#include <atomic>
#include <cstdint>

struct _XDisplay;

namespace kiv::zarn {

class PresenterX11 : public Presenter {
public:
  // The window is a view's (an X window id); the size follows set_size.
  explicit PresenterX11(uint64_t window_id);
  ~PresenterX11() override;
  PresenterX11(const PresenterX11 &) = delete;
  PresenterX11 &operator=(const PresenterX11 &) = delete;

  // GUI thread: the window's size, read by the device.
  void set_size(unsigned int width, unsigned int height) {
    _width.store(width);
    _height.store(height);
  }
  // Tests and benchmarks: without MIT-SHM even when the server has it.
  void set_use_shm(bool flag) { _allow_shm_flag = flag; }
  bool is_using_shm() const { return _shm_flag; }
  // Benchmarks: present at once, without waiting out the refresh.
  void set_paced(bool flag) { _paced_flag = flag; }
  long get_present_cnt() const { return _present_cnt.load(); }
  // Seconds of one refresh: the XRandR mode's dot clock / (hTotal × vTotal),
  // else 60 Hz. Video thread, after a present.
  double get_refresh_period() const { return _refresh_period; }

protected:
  unsigned int do_get_width() const override { return _width.load(); }
  unsigned int do_get_height() const override { return _height.load(); }
  void do_present(const Surface &back_buffer) override;

private:
  bool open();
  void read_refresh_period();
  bool make_shm_image(unsigned int width, unsigned int height);
  void free_shm_image();

  uint64_t _window_id;
  std::atomic<unsigned int> _width{1};
  std::atomic<unsigned int> _height{1};
  _XDisplay *_dpy = nullptr;
  bool _open_tried_flag = false;
  void *_gc = nullptr;
  void *_visual = nullptr;
  bool _allow_shm_flag = true;
  bool _shm_flag = false;
  bool _paced_flag = true;
  // The shared-memory image and its segment, while MIT-SHM is used.
  void *_shm_image = nullptr;
  void *_shm_info = nullptr;
  unsigned int _shm_width = 0;
  unsigned int _shm_height = 0;
  double _refresh_period = 1.0 / 60.0;
  double _last_present_s = -1.0;
  std::atomic<long> _present_cnt{0};
};

} // namespace kiv::zarn
