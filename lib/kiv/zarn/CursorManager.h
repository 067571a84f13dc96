#pragma once

// The program's cursors by image name and hot point, each made once on its
// first use and kept until process exit. An image that cannot be loaded
// gives no cursor and is not remembered, so a later call tries again. GUI
// thread; the map has no lock.

#include "kiv/util/SingletonBase.h"
#include "kiv/zarw/geom/Point.h"

#include <map>
#include <string>
#include <utility>

namespace kiv::zarn {

class Cursor;

class CursorManager : public kiv::util::SingletonBase<CursorManager> {
public:
  struct Key {
    std::string _path;
    kiv::zarw::Point _hot_point;
    // By name (bytes), then the hot point's x, then its y.
    bool operator<(const Key &other) const;
  };

  ~CursorManager() override { release_all(); }

  // Null when the image cannot be loaded.
  Cursor *get(const std::string &path, const kiv::zarw::Point &hot_point) { return get(Key{path, hot_point}); }
  Cursor *get(const std::pair<std::string, kiv::zarw::Point> &path_hot_point) {
    return get(Key{path_hot_point.first, path_hot_point.second});
  }
  void release_all();
  std::size_t get_nbr_cursors() const { return _key_cursor_ptr_map.size(); }

private:
  friend class kiv::util::SingletonBase<CursorManager>;
  CursorManager();

  Cursor *get(const Key &key);

  std::map<Key, Cursor *> _key_cursor_ptr_map;
};

} // namespace kiv::zarn
