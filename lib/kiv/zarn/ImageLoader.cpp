#include "kiv/zarn/ImageLoader.h"

#include "kiv/sys/ResourceLoader.h"
#include "kiv/zarn/Png.h"

#include <vector>

namespace kiv::zarn {

namespace {

bool finish(Bitmap &bitmap, bool ok, bool premultiply_flag) {
  if (ok && premultiply_flag) {
    bitmap.premultiply();
  }
  return ok;
}

} // namespace

bool ImageLoader::load(Bitmap &bitmap, const std::string &name, bool premultiply_flag) {
  ImageLoaderImpl &impl = ImageLoaderImpl::use_instance();
  if (impl.load_from_resource(bitmap, name, premultiply_flag)) {
    return true;
  }
  if (impl.load_from_path(bitmap, name, premultiply_flag)) {
    return true;
  }
  for (const std::string &base : _base_path_arr) {
    if (impl.load_from_path(bitmap, base + name, premultiply_flag)) {
      return true;
    }
  }
  return false;
}

bool ImageLoader::load(Bitmap &bitmap, const std::uint8_t *data_ptr, std::size_t size,
                       bool premultiply_flag) {
  return ImageLoaderImpl::use_instance().load_from_memory(bitmap, data_ptr, size, premultiply_flag);
}

void ImageLoader::push_base_path(const std::string &path) { _base_path_arr.push_back(path); }

bool ImageLoaderImpl::load_from_resource(Bitmap &bitmap, const std::string &name, bool premultiply_flag) {
  std::vector<std::uint8_t> data;
  if (!kiv::sys::ResourceLoader::use_instance().load(data, name)) {
    return false;
  }
  return finish(bitmap, PngLoader::read_png(bitmap, data), premultiply_flag);
}

bool ImageLoaderImpl::load_from_path(Bitmap &bitmap, const std::string &path, bool premultiply_flag) {
  return finish(bitmap, PngLoader::read_png(bitmap, path), premultiply_flag);
}

bool ImageLoaderImpl::load_from_memory(Bitmap &bitmap, const std::uint8_t *data_ptr, std::size_t size,
                                       bool premultiply_flag) {
  return finish(bitmap, PngLoader::read_png(bitmap, data_ptr, size), premultiply_flag);
}

} // namespace kiv::zarn
