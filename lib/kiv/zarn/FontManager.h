#pragma once

// The fonts of the two font threads, by (name, size), made on first request
// and kept until release_all. Each thread reaches only its own fonts.

#include "kiv/sys/ThreadMgr.h"
#include "kiv/util/SingletonBase.h"

#include <map>
#include <string>
#include <utility>

namespace kiv::zarn {

class DirectXEngine;
class Font;

class FontManager : public kiv::util::SingletonBase<FontManager> {
public:
  // By name, then size. Sizes compare exactly: 11 and the next float up are
  // two fonts; a NaN size sorts after every number, so it cannot stand for
  // another size.
  struct KeyLess {
    bool operator()(const std::pair<std::string, float> &lhs, const std::pair<std::string, float> &rhs) const;
  };
  using FontMap = std::map<std::pair<std::string, float>, Font *, KeyLess>;

  // Frees the maps, not the fonts: release_all does that.
  ~FontManager() override = default;

  void register_user_input_thread();
  void register_video_thread();

  // The calling thread's font of that name and size. Throws
  // std::runtime_error on a thread that is neither font thread.
  const Font &get_font(const std::string &name, float size);
  // The font itself on its own thread, else the calling thread's font of
  // its name and size.
  const Font &get_font_for_thread(const Font &font);
  // Drops the masks the video thread's fonts hold for that engine.
  void release(DirectXEngine &engine);
  // Deletes every font of both threads.
  void release_all();

  std::size_t get_nbr_fonts() const { return _ui_font_map.size() + _vt_font_map.size(); }

private:
  friend class kiv::util::SingletonBase<FontManager>;
  FontManager() = default;

  FontMap &use_map(const char *op_0);

  kiv::sys::ThreadMgr::IdType _user_input_thread_id = kiv::sys::ThreadMgr::get_invalid_thread_id();
  kiv::sys::ThreadMgr::IdType _video_thread_id = kiv::sys::ThreadMgr::get_invalid_thread_id();
  FontMap _ui_font_map;
  FontMap _vt_font_map;
};

} // namespace kiv::zarn
