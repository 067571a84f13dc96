#include "kiv/zarn/FontManager.h"

#include "kiv/zarn/Font.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace kiv::zarn {

using kiv::sys::ThreadMgr;

bool FontManager::KeyLess::operator()(const std::pair<std::string, float> &lhs,
                                      const std::pair<std::string, float> &rhs) const {
  if (lhs.first != rhs.first) {
    return lhs.first < rhs.first;
  }
  const bool lhs_nan = std::isnan(lhs.second);
  const bool rhs_nan = std::isnan(rhs.second);
  if (lhs_nan || rhs_nan) {
    return !lhs_nan && rhs_nan;
  }
  return lhs.second < rhs.second;
}

void FontManager::register_user_input_thread() { _user_input_thread_id = ThreadMgr::get_current_thread_id(); }

void FontManager::register_video_thread() { _video_thread_id = ThreadMgr::get_current_thread_id(); }

FontManager::FontMap &FontManager::use_map(const char *op_0) {
  const ThreadMgr::IdType id = ThreadMgr::get_current_thread_id();
  if (id == _user_input_thread_id) {
    return _ui_font_map;
  }
  if (id == _video_thread_id) {
    return _vt_font_map;
  }
  throw std::runtime_error(std::string(op_0) + ": Called from a thread that is not a font thread.");
}

const Font &FontManager::get_font(const std::string &name, float size) {
  FontMap &map = use_map("FontManager::get_font()");
  const auto key = std::make_pair(name, size);
  auto it = map.find(key);
  if (it != map.end()) {
    return *it->second;
  }
  auto *font_ptr = new Font(name, size);
  map.emplace(key, font_ptr);
  return *font_ptr;
}

const Font &FontManager::get_font_for_thread(const Font &font) {
  if (font.get_thread_id() == ThreadMgr::get_current_thread_id()) {
    return font;
  }
  return get_font(font.get_name(), font.get_size());
}

void FontManager::release(DirectXEngine &engine) {
  for (auto &entry : _vt_font_map) {
    entry.second->release(engine);
  }
}

void FontManager::release_all() {
  for (FontMap *map_ptr : {&_ui_font_map, &_vt_font_map}) {
    for (auto &entry : *map_ptr) {
      delete entry.second;
    }
    map_ptr->clear();
  }
}

} // namespace kiv::zarn
