#include "kiv/zarn/PresenterX11.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/VideoThread.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cmath>
#include <cstring>

namespace kiv::zarn {

namespace {

double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

PresenterX11::PresenterX11(uint64_t window_id) : _window_id(window_id) {}

PresenterX11::~PresenterX11() {
  if (_dpy == nullptr) {
    return;
  }
  free_shm_image();
  if (_gc != nullptr) {
    XFreeGC(_dpy, static_cast<GC>(_gc));
  }
  XCloseDisplay(_dpy);
}

bool PresenterX11::open() {
  if (_open_tried_flag) {
    return _dpy != nullptr;
  }
  _open_tried_flag = true;
  _dpy = XOpenDisplay(nullptr);
  if (_dpy == nullptr) {
    KIV_LOG_ERR("PresenterX11::open(): The video thread cannot connect to the display.");
    return false;
  }
  const int screen = DefaultScreen(_dpy);
  _visual = DefaultVisual(_dpy, screen);
  _gc = XCreateGC(_dpy, Window(_window_id), 0, nullptr);
  _shm_flag = _allow_shm_flag && XShmQueryExtension(_dpy) == True;
  read_refresh_period();
  return true;
}

void PresenterX11::read_refresh_period() {
  const Window root = DefaultRootWindow(_dpy);
  XRRScreenResources *res_ptr = XRRGetScreenResourcesCurrent(_dpy, root);
  if (res_ptr == nullptr) {
    return;
  }
  const RROutput primary = XRRGetOutputPrimary(_dpy, root);
  for (int i = 0; i < res_ptr->ncrtc; ++i) {
    XRRCrtcInfo *crtc_ptr = XRRGetCrtcInfo(_dpy, res_ptr, res_ptr->crtcs[i]);
    if (crtc_ptr == nullptr) {
      continue;
    }
    bool found_flag = false;
    if (crtc_ptr->mode != None && (primary == None || crtc_ptr->noutput == 0 || crtc_ptr->outputs[0] == primary ||
                                   i == res_ptr->ncrtc - 1)) {
      for (int m = 0; m < res_ptr->nmode; ++m) {
        const XRRModeInfo &mode = res_ptr->modes[m];
        if (mode.id == crtc_ptr->mode && mode.hTotal != 0 && mode.vTotal != 0 && mode.dotClock != 0) {
          const double rate = double(mode.dotClock) / (double(mode.hTotal) * double(mode.vTotal));
          if (rate > 1.0 && rate < 1000.0) {
            _refresh_period = 1.0 / rate;
            found_flag = true;
          }
        }
      }
    }
    XRRFreeCrtcInfo(crtc_ptr);
    if (found_flag) {
      break;
    }
  }
  XRRFreeScreenResources(res_ptr);
}

bool PresenterX11::make_shm_image(unsigned int width, unsigned int height) {
  if (_shm_image != nullptr && _shm_width == width && _shm_height == height) {
    return true;
  }
  free_shm_image();
  auto *info_ptr = new XShmSegmentInfo{};
  XImage *image_ptr = XShmCreateImage(_dpy, static_cast<Visual *>(_visual), 24, ZPixmap, nullptr, info_ptr, width,
                                      height);
  if (image_ptr == nullptr) {
    delete info_ptr;
    return false;
  }
  info_ptr->shmid = shmget(IPC_PRIVATE, size_t(image_ptr->bytes_per_line) * height, IPC_CREAT | 0600);
  if (info_ptr->shmid < 0) {
    XDestroyImage(image_ptr);
    delete info_ptr;
    return false;
  }
  info_ptr->shmaddr = image_ptr->data = static_cast<char *>(shmat(info_ptr->shmid, nullptr, 0));
  info_ptr->readOnly = False;
  if (info_ptr->shmaddr == reinterpret_cast<char *>(-1) || XShmAttach(_dpy, info_ptr) == False) {
    shmctl(info_ptr->shmid, IPC_RMID, nullptr);
    image_ptr->data = nullptr;
    XDestroyImage(image_ptr);
    delete info_ptr;
    return false;
  }
  XSync(_dpy, False);
  // Gone with the last user, whatever happens to this process.
  shmctl(info_ptr->shmid, IPC_RMID, nullptr);
  _shm_image = image_ptr;
  _shm_info = info_ptr;
  _shm_width = width;
  _shm_height = height;
  return true;
}

void PresenterX11::free_shm_image() {
  if (_shm_image == nullptr) {
    return;
  }
  auto *image_ptr = static_cast<XImage *>(_shm_image);
  auto *info_ptr = static_cast<XShmSegmentInfo *>(_shm_info);
  XShmDetach(_dpy, info_ptr);
  XSync(_dpy, False);
  shmdt(info_ptr->shmaddr);
  image_ptr->data = nullptr;
  XDestroyImage(image_ptr);
  delete info_ptr;
  _shm_image = nullptr;
  _shm_info = nullptr;
}

void PresenterX11::do_present(const Surface &back_buffer) {
  if (!open()) {
    return;
  }
  const unsigned int width = back_buffer.get_width();
  const unsigned int height = back_buffer.get_height();
  if (width == 0 || height == 0) {
    return;
  }
  if (_shm_flag && make_shm_image(width, height)) {
    auto *image_ptr = static_cast<XImage *>(_shm_image);
    for (unsigned int y = 0; y < height; ++y) {
      std::memcpy(image_ptr->data + size_t(y) * size_t(image_ptr->bytes_per_line),
                  back_buffer.data() + size_t(y) * width, size_t(width) * 4);
    }
    XShmPutImage(_dpy, Window(_window_id), static_cast<GC>(_gc), image_ptr, 0, 0, 0, 0, width, height, False);
  } else {
    // The back buffer is already laid out as a 32-bit TrueColor image.
    XImage *image_ptr =
        XCreateImage(_dpy, static_cast<Visual *>(_visual), 24, ZPixmap, 0,
                     const_cast<char *>(reinterpret_cast<const char *>(back_buffer.data())), width, height, 32,
                     int(back_buffer.get_pitch()));
    if (image_ptr != nullptr) {
      XPutImage(_dpy, Window(_window_id), static_cast<GC>(_gc), image_ptr, 0, 0, 0, 0, width, height);
      image_ptr->data = nullptr;
      XDestroyImage(image_ptr);
    }
  }
  // The server has the pixels before the buffer is drawn again.
  XSync(_dpy, False);
  ++_present_cnt;
  // The rest of this refresh.
  const double now = now_s();
  if (_paced_flag && _last_present_s >= 0.0) {
    const double left_s = _last_present_s + _refresh_period - now;
    const int ms = static_cast<int>(std::floor(left_s * 1000.0));
    if (ms > 0) {
      VideoThread::use_instance().sleep_ms(ms);
    }
  }
  _last_present_s = now_s();
}

} // namespace kiv::zarn
