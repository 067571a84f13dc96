#pragma once

// Test support for fonts: the two font threads (the test's own thread as the
// user-input thread, a worker as the video thread) and font bytes rebuilt
// with one table replaced, so that FreeType opens crafted tables.

#include "kiv/sys/ResourceLoader.h"
#include "kiv/sys/ThreadBase.h"
#include "kiv/zarn/FTLibrary.h"
#include "kiv/zarn/FontManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace kiv::zarn::test {

// A thread that runs the functions handed to it, in order.
class WorkerThread : public kiv::sys::ThreadBase {
public:
  WorkerThread() { run(); }
  ~WorkerThread() override {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _stop_flag = true;
    }
    _cond.notify_all();
    wait_for_death(10.0);
  }

  // Runs fn on the worker and returns once it ended (false after 10 s).
  bool call(const std::function<void()> &fn) {
    auto task_ptr = std::make_shared<std::packaged_task<void()>>(fn);
    auto future = task_ptr->get_future();
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _task_list.emplace_back([task_ptr] { (*task_ptr)(); });
    }
    _cond.notify_all();
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      return false;
    }
    future.get();
    return true;
  }

protected:
  void do_run() override {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
      _cond.wait(lock, [this] { return _stop_flag || !_task_list.empty(); });
      if (_task_list.empty()) {
        return;
      }
      auto task = std::move(_task_list.front());
      _task_list.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

private:
  std::mutex _mutex;
  std::condition_variable _cond;
  std::deque<std::function<void()>> _task_list;
  bool _stop_flag = false;
};

// The test's thread is the user-input thread, the worker the video thread,
// registered as the video thread object does. The end releases every font
// and both libraries, as the video thread's end does.
class FontThreads {
public:
  FontThreads() {
    FontManager::use_instance().register_user_input_thread();
    FTLibrary::use_instance().register_user_input_thread();
    EXPECT_TRUE(_video.call([] {
      FontManager::use_instance().register_video_thread();
      FTLibrary::use_instance().register_video_thread();
    }));
  }
  ~FontThreads() {
    EXPECT_TRUE(_video.call([] {
      FontManager::use_instance().release_all();
      FTLibrary::use_instance().unregister_video_thread();
    }));
    FTLibrary::use_instance().unregister_user_input_thread();
  }
  FontThreads(const FontThreads &) = delete;
  FontThreads &operator=(const FontThreads &) = delete;

  bool on_video(const std::function<void()> &fn) { return _video.call(fn); }

private:
  WorkerThread _video;
};

inline std::vector<std::uint8_t> load_embedded_font() {
  std::vector<std::uint8_t> data;
  kiv::sys::ResourceLoader::use_instance().load(data, "ARIALUNICODE.TTF");
  return data;
}

// The Debian file the embedded font is made from; crafted test fonts start
// from it before any resource table is walked.
inline std::vector<std::uint8_t> read_font_file() {
  std::vector<std::uint8_t> data;
  std::FILE *file = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
  if (file == nullptr) {
    return data;
  }
  std::uint8_t buf[65536];
  size_t len = 0;
  while ((len = std::fread(buf, 1, sizeof(buf), file)) > 0) {
    data.insert(data.end(), buf, buf + len);
  }
  std::fclose(file);
  return data;
}

inline std::uint32_t read_u32(const std::vector<std::uint8_t> &b, size_t pos) {
  return static_cast<std::uint32_t>(b[pos]) << 24 | static_cast<std::uint32_t>(b[pos + 1]) << 16 |
         static_cast<std::uint32_t>(b[pos + 2]) << 8 | b[pos + 3];
}

inline void put_u16(std::vector<std::uint8_t> &b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}

inline void put_u32(std::vector<std::uint8_t> &b, std::uint32_t v) {
  put_u16(b, v >> 16);
  put_u16(b, v & 0xFFFF);
}

// The sfnt bytes with the table of that tag replaced (added when absent,
// left out when table is empty). Checksums are left 0: FreeType does not
// check them.
inline std::vector<std::uint8_t> replace_table(const std::vector<std::uint8_t> &font, std::uint32_t tag,
                                               const std::vector<std::uint8_t> &table) {
  struct Rec {
    std::uint32_t _tag;
    std::vector<std::uint8_t> _data;
  };
  std::vector<Rec> rec_list;
  const unsigned nbr_tables = static_cast<unsigned>(font[4]) << 8 | font[5];
  bool found = false;
  for (unsigned i = 0; i < nbr_tables; ++i) {
    const size_t pos = 12 + 16 * static_cast<size_t>(i);
    const std::uint32_t t = read_u32(font, pos);
    const std::uint32_t off = read_u32(font, pos + 8);
    const std::uint32_t len = read_u32(font, pos + 12);
    if (t == tag) {
      found = true;
      if (!table.empty()) {
        rec_list.push_back({t, table});
      }
    } else {
      rec_list.push_back({t, std::vector<std::uint8_t>(font.begin() + off, font.begin() + off + len)});
    }
  }
  if (!found && !table.empty()) {
    rec_list.push_back({tag, table});
  }
  std::sort(rec_list.begin(), rec_list.end(), [](const Rec &a, const Rec &b) { return a._tag < b._tag; });
  std::vector<std::uint8_t> out;
  put_u32(out, read_u32(font, 0));
  const auto n = static_cast<std::uint32_t>(rec_list.size());
  std::uint32_t pow2 = 1;
  std::uint32_t log2 = 0;
  while (pow2 * 2 <= n) {
    pow2 *= 2;
    ++log2;
  }
  put_u16(out, n);
  put_u16(out, pow2 * 16);
  put_u16(out, log2);
  put_u16(out, n * 16 - pow2 * 16);
  std::uint32_t off = 12 + 16 * n;
  for (const Rec &rec : rec_list) {
    put_u32(out, rec._tag);
    put_u32(out, 0);
    put_u32(out, off);
    put_u32(out, static_cast<std::uint32_t>(rec._data.size()));
    off += (static_cast<std::uint32_t>(rec._data.size()) + 3) & ~3u;
  }
  for (const Rec &rec : rec_list) {
    out.insert(out.end(), rec._data.begin(), rec._data.end());
    while (out.size() % 4 != 0) {
      out.push_back(0);
    }
  }
  return out;
}

// A "name" table holding only a PostScript name (Windows, Unicode BMP).
inline std::vector<std::uint8_t> make_name_table(const std::string &ps_name) {
  std::vector<std::uint8_t> t;
  put_u16(t, 0);
  put_u16(t, 1);
  put_u16(t, 6 + 12);
  put_u16(t, 3);
  put_u16(t, 1);
  put_u16(t, 0x409);
  put_u16(t, 6);
  put_u16(t, static_cast<std::uint32_t>(ps_name.size() * 2));
  put_u16(t, 0);
  for (char c : ps_name) {
    put_u16(t, static_cast<unsigned char>(c));
  }
  return t;
}

} // namespace kiv::zarn::test
