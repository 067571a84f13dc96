#include "kiv/zarn/ImageManager.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/Downsampler.h"
#include "kiv/zarn/GraphicContextInterface.h"
#include "kiv/zarn/ImageLoader.h"

#include <cstdint>
#include <tuple>

namespace kiv::zarn {

using kiv::odbg::Debugger;
using kiv::zarw::Point;
using kiv::zarw::Rect;
using kiv::zarw::Size;

const Image ImageManager::_empty_image;
const SprungImage ImageManager::_empty_sprung_image;

namespace {

auto tie_rect(const Rect &r) { return std::make_tuple(r._origin._x, r._origin._y, r._size._width, r._size._height); }

} // namespace

bool ImageManager::Key::operator<(const Key &other) const {
  const auto a = std::make_tuple(reinterpret_cast<uintptr_t>(_eng_ptr), std::cref(_path),
                                 reinterpret_cast<uintptr_t>(_processor), _sprung_mode_x, _sprung_mode_y,
                                 _filter_mode, _sprung_flag, tie_rect(_sprung_rect), _fit_flag, _fit_size._width,
                                 _fit_size._height);
  const auto b = std::make_tuple(reinterpret_cast<uintptr_t>(other._eng_ptr), std::cref(other._path),
                                 reinterpret_cast<uintptr_t>(other._processor), other._sprung_mode_x,
                                 other._sprung_mode_y, other._filter_mode, other._sprung_flag,
                                 tie_rect(other._sprung_rect), other._fit_flag, other._fit_size._width,
                                 other._fit_size._height);
  return a < b;
}

ImageManager::ImageContainer::~ImageContainer() {
  if (_image_ptr != nullptr) {
    const char *name = _image_ptr->_name_0;
    if (_image_ptr->release() > 0) {
      KIV_LOG(Debugger::Level_ERROR, "Image %1% leaked.", name != nullptr ? name : "<Unknown>");
    }
    delete _image_ptr;
  }
  if (_sprung_image_ptr != nullptr) {
    _sprung_image_ptr->release();
    delete _sprung_image_ptr;
  }
}

ImageManager::~ImageManager() {
  // release_all ran before (the video thread's end); only the table goes.
  _key_image_container_ptr_map.clear();
}

ImageManager::ImageContainer *ImageManager::get(GraphicContextInterface &context, const Key &key) {
  const auto it = _key_image_container_ptr_map.find(key);
  if (it != _key_image_container_ptr_map.end()) {
    return it->second;
  }
  Bitmap bitmap;
  if (!ImageLoader::use_instance().load(bitmap, key._path, true)) {
    return nullptr;
  }
  if (key._fit_flag) {
    const Rect fit(Point(0, 0), key._fit_size);
    const Rect picture(0, 0, static_cast<float>(bitmap.get_width()), static_cast<float>(bitmap.get_height()));
    if (!fit.contains(picture)) {
      const auto extent = [](float v) { return v > 0 ? (v < 65536.0f ? static_cast<unsigned int>(v) : 65536u) : 0u; };
      Bitmap fitted;
      fitted.resize(extent(key._fit_size._width), extent(key._fit_size._height));
      Downsampler::process_nearest(fitted, bitmap);
      bitmap.swap(fitted);
    }
  }
  if (key._processor != nullptr) {
    key._processor(bitmap);
  }
  auto *container = new ImageContainer;
  if (key._sprung_flag) {
    container->_sprung_image_ptr = new SprungImage(context, bitmap, key._sprung_rect, key._sprung_mode_x,
                                                   key._sprung_mode_y, key._filter_mode);
  } else {
    container->_image_ptr = new Image(context, bitmap, key._sprung_mode_x, key._sprung_mode_y, key._filter_mode);
    container->_image_ptr->_name_0 = _name_set.insert(key._path).first->c_str();
  }
  _key_image_container_ptr_map.emplace(key, container);
  return container;
}

Image ImageManager::get_image(GraphicContextInterface &context, const std::string &path, ImageProcessor processor,
                              SprungMode sprung_mode_x, SprungMode sprung_mode_y, FilterMode filter_mode) {
  Key key;
  key._eng_ptr = &context.use_engine();
  key._path = path;
  key._processor = processor;
  key._sprung_mode_x = sprung_mode_x;
  key._sprung_mode_y = sprung_mode_y;
  key._filter_mode = filter_mode;
  const ImageContainer *container = get(context, key);
  return container != nullptr ? *container->_image_ptr : _empty_image;
}

Image ImageManager::get_image_fit(GraphicContextInterface &context, const std::string &path, const Size &size,
                                  ImageProcessor processor, SprungMode sprung_mode_x, SprungMode sprung_mode_y,
                                  FilterMode filter_mode) {
  Key key;
  key._eng_ptr = &context.use_engine();
  key._path = path;
  key._processor = processor;
  key._sprung_mode_x = sprung_mode_x;
  key._sprung_mode_y = sprung_mode_y;
  key._filter_mode = filter_mode;
  key._fit_flag = true;
  key._fit_size = size;
  const ImageContainer *container = get(context, key);
  return container != nullptr ? *container->_image_ptr : _empty_image;
}

SprungImage ImageManager::get_sprung_image(GraphicContextInterface &context, const std::string &path,
                                           const Rect &center, ImageProcessor processor, SprungMode sprung_mode_x,
                                           SprungMode sprung_mode_y, FilterMode filter_mode) {
  Key key;
  key._eng_ptr = &context.use_engine();
  key._path = path;
  key._processor = processor;
  key._sprung_mode_x = sprung_mode_x;
  key._sprung_mode_y = sprung_mode_y;
  key._filter_mode = filter_mode;
  key._sprung_flag = true;
  key._sprung_rect = center;
  const ImageContainer *container = get(context, key);
  return container != nullptr ? *container->_sprung_image_ptr : _empty_sprung_image;
}

void ImageManager::release(DirectXEngine &engine) {
  for (auto it = _key_image_container_ptr_map.begin(); it != _key_image_container_ptr_map.end();) {
    const ImageContainer *c = it->second;
    const DirectXEngine *owner = c->_image_ptr != nullptr ? c->_image_ptr->_eng_ptr : c->_sprung_image_ptr->_eng_ptr;
    if (owner == &engine) {
      delete c;
      it = _key_image_container_ptr_map.erase(it);
    } else {
      ++it;
    }
  }
}

void ImageManager::release_all() {
  for (auto &[key, container] : _key_image_container_ptr_map) {
    delete container;
  }
  _key_image_container_ptr_map.clear();
}

void ImageManager::image_processor_to_gray(Bitmap &bitmap) {
  for (unsigned int i = 0; i < bitmap.size(); ++i) {
    PixArgbLE &p = bitmap[i];
    const int grey = (p._r + p._g + p._b) * 85 >> 8;
    p._r = p._g = p._b = static_cast<uint8_t>(grey);
  }
}

} // namespace kiv::zarn
