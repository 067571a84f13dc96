#pragma once

#include "kiv/zarn/CacheManager.h"
#include "kiv/zarn/GraphicContextBase.h"
#include "kiv/zarn/Image.h"

namespace kiv::zarn {

class Surface;
class Texture;

// The device side of a render cache: an off-screen render-target texture,
// its image and its invalid area. Registered with the engine's cache manager
// so that its content survives a lost device.
class CacheImpl {
public:
  CacheImpl(GraphicContextInterface &context, SprungMode sprung_mode_x, SprungMode sprung_mode_y,
            FilterMode filter_mode);
  CacheImpl(const CacheImpl &) = delete;
  CacheImpl &operator=(const CacheImpl &) = delete;
  virtual ~CacheImpl();

  void release();
  void reset();
  void save();
  void restore();
  void resize(const kiv::zarw::Size &size);
  const kiv::zarw::Size &get_size() const { return _size; }
  const Image &get_image() const { return _image; }
  bool is_dirty() const { return _invalid_flag; }
  void invalidate_all();
  void invalidate(const kiv::zarw::Rect &rect);
  void validate();
  const kiv::zarw::Rect &get_invalid_rect() const { return _invalid_rect; }

  void update_context(const GraphicState &state);
  void fill(const kiv::zarw::Quad &quad, const Color &color);
  void fill(const kiv::zarw::Rect &rect, const Color &color);
  void fill(const kiv::zarw::Path &path, const Color &color);
  void stroke(const kiv::zarw::Path &path, const Color &color);
  void draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src, const Color &color);
  void draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src, float alpha);
  void read(Bitmap &bitmap);

private:
  void drop_target();

  DirectXEngine &_engine;
  Image::Conf _conf;
  Surface *_surface_ptr = nullptr;
  Texture *_mem_texture_ptr = nullptr;
  kiv::zarw::Size _size;
  Image _image;
  bool _invalid_flag = false;
  kiv::zarw::Rect _invalid_rect;
};

// A graphic context drawing into a render cache, whose image is then drawn
// into its parent as one textured quad.
class Cache : public GraphicContextBase {
public:
  Cache(GraphicContextInterface &context, SprungMode sprung_mode_x, SprungMode sprung_mode_y,
        FilterMode filter_mode);

  // True when the cache has an area and must be redrawn.
  explicit operator bool() const;
  void resize(const kiv::zarw::Size &size);
  const kiv::zarw::Size &get_size() const { return do_get_context_size(); }
  Image get_image() const { return _cache_impl.get_image(); }
  void invalidate_all() { _cache_impl.invalidate_all(); }
  void invalidate(const kiv::zarw::Rect &rect) { _cache_impl.invalidate(rect); }
  void validate() { _cache_impl.validate(); }
  const kiv::zarw::Rect &get_invalid_rect() const { return _cache_impl.get_invalid_rect(); }
  void clear_invalid_rect();

protected:
  DirectXEngine &do_use_engine() override { return _engine; }
  void do_update_context(const GraphicState &state) override { _cache_impl.update_context(state); }
  const kiv::zarw::Size &do_get_context_size() const override { return _cache_impl.get_size(); }
  void do_fill(const kiv::zarw::Quad &quad, const Color &color) override { _cache_impl.fill(quad, color); }
  void do_fill(const kiv::zarw::Rect &rect, const Color &color) override { _cache_impl.fill(rect, color); }
  void do_fill(const kiv::zarw::Path &path, const Color &color) override { _cache_impl.fill(path, color); }
  void do_stroke(const kiv::zarw::Path &path, const Color &color) override { _cache_impl.stroke(path, color); }
  void do_draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
               const Color &color) override {
    _cache_impl.draw(image, dst, src, color);
  }
  void do_draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src, float alpha) override {
    _cache_impl.draw(image, dst, src, alpha);
  }
  void do_read(Bitmap &bitmap) override { _cache_impl.read(bitmap); }

private:
  DirectXEngine &_engine;
  CacheImpl _cache_impl;
};

} // namespace kiv::zarn
