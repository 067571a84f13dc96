#include "kiv/zarn/CursorManager.h"

#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/Cursor.h"
#include "kiv/zarn/ImageLoader.h"
#include "kiv/zarn/plat/Display.h"

namespace kiv::zarn {

bool CursorManager::Key::operator<(const Key &other) const {
  const int cmp = _path.compare(other._path);
  if (cmp != 0) {
    return cmp < 0;
  }
  if (_hot_point._x != other._hot_point._x) {
    return _hot_point._x < other._hot_point._x;
  }
  return _hot_point._y < other._hot_point._y;
}

// The display is made first, so that it outlives the cursors at exit.
CursorManager::CursorManager() { plat::Display::use_instance(); }

Cursor *CursorManager::get(const Key &key) {
  const auto it = _key_cursor_ptr_map.find(key);
  if (it != _key_cursor_ptr_map.end()) {
    return it->second;
  }
  Bitmap bitmap;
  if (!ImageLoader::use_instance().load(bitmap, key._path, true)) {
    return nullptr;
  }
  Cursor *cursor_ptr = new Cursor(bitmap, key._hot_point);
  _key_cursor_ptr_map.emplace(key, cursor_ptr);
  return cursor_ptr;
}

void CursorManager::release_all() {
  for (auto &[key, cursor_ptr] : _key_cursor_ptr_map) {
    delete cursor_ptr;
  }
  _key_cursor_ptr_map.clear();
}

} // namespace kiv::zarn
