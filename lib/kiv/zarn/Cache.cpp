#include "kiv/zarn/Cache.h"

#include "kiv/zarn/DirectXEngine.h"

namespace kiv::zarn {

using kiv::zarw::Point;
using kiv::zarw::Rect;
using kiv::zarw::Size;

namespace {

bool has_area(const Size &s) { return s._width > 0 && s._height > 0; }

unsigned int to_extent(float v) { return v < 1e9f ? static_cast<unsigned int>(v) : 1000000000u; }

} // namespace

void CacheManager::release_all() {
  for (CacheImpl *cache : _cache_ptr_set) {
    cache->release();
  }
}

void CacheManager::save_all() {
  for (CacheImpl *cache : _cache_ptr_set) {
    cache->save();
  }
}

void CacheManager::restore_all() {
  for (CacheImpl *cache : _cache_ptr_set) {
    cache->restore();
  }
}

CacheImpl::CacheImpl(GraphicContextInterface &context, SprungMode sprung_mode_x, SprungMode sprung_mode_y,
                     FilterMode filter_mode)
    : _engine(context.use_engine()) {
  _conf._sprung_mode_x = sprung_mode_x;
  _conf._sprung_mode_y = sprung_mode_y;
  _conf._filter_mode = filter_mode;
  _image._name_0 = "DirectX Cache";
  _engine.use_cache_manager().add(*this);
}

CacheImpl::~CacheImpl() {
  drop_target();
  if (_mem_texture_ptr != nullptr) {
    _engine.get_d3d_device()->release_texture(_mem_texture_ptr);
    _mem_texture_ptr = nullptr;
  }
  _engine.use_cache_manager().remove(*this);
}

void CacheImpl::drop_target() {
  _engine.notify_surface_released(_surface_ptr);
  if (!_image.empty()) {
    _surface_ptr = nullptr;
    _image.release();
  }
  _surface_ptr = nullptr;
}

void CacheImpl::release() { drop_target(); }

void CacheImpl::reset() { resize(_size); }

void CacheImpl::resize(const Size &size) {
  const Size s = kiv::zarw::upper_integral(size);
  if (!_image.empty() && s == _size) {
    return;
  }
  drop_target();
  if (has_area(s)) {
    _engine.prepare(_image, to_extent(s._width), to_extent(s._height));
    _engine.create(_image, _conf);
    if (!_image.empty() && _image._data_ref->_texture_ptr != nullptr) {
      _surface_ptr = _image._data_ref->_texture_ptr->get_surface_level(0);
    }
  }
  _size = s;
  if (has_area(s)) {
    _invalid_flag = true;
    _invalid_rect = Rect(Point(0, 0), _size);
  }
}

void CacheImpl::save() {
  if (_image.empty() || !has_area(_size) || _surface_ptr == nullptr || _mem_texture_ptr != nullptr) {
    return;
  }
  RenderDevice &device = *_engine.get_d3d_device();
  if (device.create_texture(_image._tex_width, _image._tex_height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                            _mem_texture_ptr) != D3D_OK) {
    _mem_texture_ptr = nullptr;
  } else {
    device.get_render_target_data(*_surface_ptr, *_mem_texture_ptr->get_surface_level(0));
  }
  _engine.notify_surface_released(_surface_ptr);
  _surface_ptr = nullptr;
  _engine.release(_image);
}

void CacheImpl::restore() {
  if (_image.empty() || !has_area(_size)) {
    return;
  }
  _engine.create(_image, D3DUSAGE_RENDERTARGET);
  Texture *texture = _image._data_ref->_texture_ptr;
  _surface_ptr = texture != nullptr ? texture->get_surface_level(0) : nullptr;
  if (_mem_texture_ptr != nullptr) {
    if (_surface_ptr != nullptr) {
      _engine.get_d3d_device()->update_surface(*_mem_texture_ptr->get_surface_level(0), *_surface_ptr);
    }
    _engine.get_d3d_device()->release_texture(_mem_texture_ptr);
    _mem_texture_ptr = nullptr;
  }
}

void CacheImpl::invalidate_all() {
  if (has_area(_size)) {
    _invalid_flag = true;
    _invalid_rect = Rect(Point(0, 0), _size);
  }
}

void CacheImpl::invalidate(const Rect &rect) {
  const Rect k = rect & Rect(Point(0, 0), _size);
  if (!(k._size._width > 0 && k._size._height > 0)) {
    return;
  }
  _invalid_flag = true;
  if (_invalid_rect.is_empty()) {
    _invalid_rect = k;
  } else {
    _invalid_rect |= k;
  }
}

void CacheImpl::validate() {
  _invalid_flag = false;
  _invalid_rect = Rect();
}

// Without a target (no area, or a texture that could not be made) nothing is
// drawn: the back buffer must never receive a cache's drawing.
void CacheImpl::update_context(const GraphicState &state) {
  if (_surface_ptr != nullptr) {
    _engine.update_context(_surface_ptr, _size, state);
  }
}

void CacheImpl::fill(const kiv::zarw::Quad &quad, const Color &color) {
  if (_surface_ptr != nullptr) {
    _engine.fill(quad, color);
  }
}

void CacheImpl::fill(const Rect &rect, const Color &color) {
  if (_surface_ptr != nullptr) {
    _engine.fill(rect, color);
  }
}

void CacheImpl::fill(const kiv::zarw::Path &path, const Color &color) {
  if (_surface_ptr != nullptr) {
    _engine.fill(path, color);
  }
}

void CacheImpl::stroke(const kiv::zarw::Path &path, const Color &color) { _engine.stroke(path, color); }

void CacheImpl::draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
                     const Color &color) {
  if (_surface_ptr != nullptr) {
    _engine.draw(image, dst, src, color);
  }
}

void CacheImpl::draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src, float alpha) {
  if (_surface_ptr != nullptr) {
    _engine.draw(image, dst, src, alpha);
  }
}

void CacheImpl::read(Bitmap &bitmap) {
  if (_surface_ptr != nullptr) {
    _engine.read_context(bitmap);
  }
}

Cache::Cache(GraphicContextInterface &context, SprungMode sprung_mode_x, SprungMode sprung_mode_y,
             FilterMode filter_mode)
    : _engine(context.use_engine()), _cache_impl(context, sprung_mode_x, sprung_mode_y, filter_mode) {}

Cache::operator bool() const {
  const Size &s = _cache_impl.get_size();
  return has_area(s) && _cache_impl.is_dirty();
}

void Cache::resize(const Size &size) {
  _cache_impl.resize(size);
  set_clip_rect(Rect(Point(0, 0), size));
}

void Cache::clear_invalid_rect() {
  save_graphic_state();
  clip(get_invalid_rect());
  clear();
  restore_graphic_state();
}

} // namespace kiv::zarn
