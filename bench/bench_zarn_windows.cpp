// GUI windows beside their peers in the same run. They need an X server
// ($DISPLAY, for instance under xvfb-run) and are skipped without one.
// - A full 1280 x 800 present through MIT-SHM next to XPutImage of the same
//   frame (target: at least 2x faster).
// - An idle application: a shown window with two views, nothing invalid,
//   the video thread running 10 s: the process's CPU time (getrusage) as a
//   share of one core, counter "cpu_share" (target: under 0.10).
// Every run checks what it showed.

#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/zarn/PresenterX11.h"
#include "kiv/zarn/VideoThread.h"
#include "kiv/zarn/View.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/Display.h"
#include "kiv/zarn/render/Surface.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) stay out of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using kiv::zarn::PresenterX11;
using kiv::zarn::Surface;

constexpr unsigned int WIDTH = 1280;
constexpr unsigned int HEIGHT = 800;

// One connection and one 1280 x 800 window for every present benchmark.
struct Screen {
  Screen() {
    dpy = XOpenDisplay(nullptr);
    if (dpy != nullptr) {
      const int screen = DefaultScreen(dpy);
      win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, WIDTH, HEIGHT, 0, 0, 0);
      XMapWindow(dpy, win);
      XSync(dpy, False);
    }
  }
  Display *dpy = nullptr;
  Window win = 0;
};

Screen &use_screen() {
  static Screen screen;
  return screen;
}

void present_full_frame(benchmark::State &state, bool shm_flag) {
  Display *dpy = use_screen().dpy;
  const Window win = use_screen().win;
  if (dpy == nullptr) {
    state.SkipWithError("no X server ($DISPLAY)");
    return;
  }
  Surface frame(WIDTH, HEIGHT, kiv::zarn::D3DPOOL_DEFAULT);
  for (unsigned int y = 0; y < HEIGHT; ++y) {
    for (unsigned int x = 0; x < WIDTH; ++x) {
      frame.at(x, y) = 0xFF000000u | ((x & 0xFFu) << 16) | ((y & 0xFFu) << 8) | ((x ^ y) & 0xFFu);
    }
  }
  {
    PresenterX11 presenter(win);
    presenter.set_size(WIDTH, HEIGHT);
    presenter.set_use_shm(shm_flag);
    presenter.set_paced(false);
    for (auto _ : state) {
      presenter.present(frame);
    }
    if (presenter.is_using_shm() != shm_flag) {
      state.SkipWithError(shm_flag ? "the server offers no MIT-SHM" : "MIT-SHM was used");
    }
  }
  XImage *image_ptr = XGetImage(dpy, win, 300, 200, 1, 1, AllPlanes, ZPixmap);
  if (image_ptr == nullptr || (XGetPixel(image_ptr, 0, 0) & 0xFFFFFFu) != (frame.at(300, 200) & 0xFFFFFFu)) {
    state.SkipWithError("the window does not show the frame");
  }
  if (image_ptr != nullptr) {
    XDestroyImage(image_ptr);
  }
  state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}

void Present1280x800_Shm(benchmark::State &state) { present_full_frame(state, true); }
void Present1280x800_PutImage(benchmark::State &state) { present_full_frame(state, false); }
BENCHMARK(Present1280x800_Shm)->Unit(benchmark::kMillisecond);
BENCHMARK(Present1280x800_PutImage)->Unit(benchmark::kMillisecond);

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void IdleApplication10s(benchmark::State &state) {
  kiv::zarn::plat::Display &display = kiv::zarn::plat::Display::use_instance();
  if (!display.is_connected()) {
    state.SkipWithError("no X server ($DISPLAY)");
    return;
  }
  kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
  kiv::task::RunLoopManager::use_instance().push_current(gui);
  kiv::zarn::VideoThread &video = kiv::zarn::VideoThread::use_instance();
  video.run();
  double share = 0.0;
  long presents = 0;
  {
    std::unique_ptr<kiv::zarn::Window> window(kiv::zarn::Window::create_document_window("idle"));
    window->set_bounds(kiv::zarw::Size(WIDTH, HEIGHT));
    window->show();
    kiv::zarn::View first(*window);
    kiv::zarn::View second(*window);
    video.request_vbr();
    video.wait_vbr();
    for (auto _ : state) {
      const double cpu_before = cpu_seconds();
      const auto start = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(10));
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      share = (cpu_seconds() - cpu_before) / wall;
    }
    presents = first.use_impl().get_x11_presenter() != nullptr ? first.use_impl().get_x11_presenter()->get_present_cnt() : 0;
  }
  video.stop();
  kiv::task::RunLoopManager::use_instance().pop_current(gui);
  gui.release();
  if (presents < 1) {
    state.SkipWithError("the views were never shown");
  }
  state.counters["cpu_share"] = share;
}
BENCHMARK(IdleApplication10s)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
