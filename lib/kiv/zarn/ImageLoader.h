#pragma once

#include "kiv/util/SingletonBase.h"
#include "kiv/zarn/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace kiv::zarn {

// Finds a PNG by name: a compiled resource first, then the name as a path,
// then each base path followed by the name. Names are program constants;
// bytes from outside go through the bytes form only.
class ImageLoader : public kiv::util::SingletonBase<ImageLoader> {
public:
  bool load(Bitmap &bitmap, const std::string &name, bool premultiply_flag);
  bool load(Bitmap &bitmap, const std::uint8_t *data_ptr, std::size_t size, bool premultiply_flag);
  // The base path carries its own separator. Meant for start-up: unlocked.
  void push_base_path(const std::string &path);

private:
  friend class kiv::util::SingletonBase<ImageLoader>;
  ImageLoader() = default;

  std::list<std::string> _base_path_arr;
};

// The platform part: the resource tables, files and memory.
class ImageLoaderImpl : public kiv::util::SingletonBase<ImageLoaderImpl> {
public:
  bool load_from_resource(Bitmap &bitmap, const std::string &name, bool premultiply_flag);
  bool load_from_path(Bitmap &bitmap, const std::string &path, bool premultiply_flag);
  bool load_from_memory(Bitmap &bitmap, const std::uint8_t *data_ptr, std::size_t size,
                        bool premultiply_flag);

private:
  friend class kiv::util::SingletonBase<ImageLoaderImpl>;
  ImageLoaderImpl() = default;
};

} // namespace kiv::zarn
