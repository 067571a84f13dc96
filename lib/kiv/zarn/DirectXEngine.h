#pragma once

#include "kiv/zarn/CacheManager.h"
#include "kiv/zarn/Direct3dCaps.h"
#include "kiv/zarn/Direct3dState.h"
#include "kiv/zarn/FragmentProgram.h"
#include "kiv/zarn/GraphicState.h"
#include "kiv/zarn/Image.h"
#include "kiv/zarn/render/RenderDevice.h"
#include "kiv/zarw/geom/Path.h"
#include "kiv/zarw/geom/Quad.h"
#include "kiv/zarw/geom/Rect.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace kiv::zarn {

class Bitmap;
class Color;

struct ColorVertex {
  float _x, _y, _z, _rhw;
  uint32_t _color;
  static constexpr uint32_t _fvf_flag = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
};

struct TextureVertex {
  float _x, _y, _z, _rhw;
  uint32_t _color;
  float _tu, _tv;
  static constexpr uint32_t _fvf_flag = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
};

static_assert(sizeof(ColorVertex) == 20 && sizeof(TextureVertex) == 28);

// Where the GUI's drawing meets the device: one per drawn view, on the video
// thread. Turns the contexts' requests into device calls, owns the textures
// of images and caches, and survives device loss.
class DirectXEngine {
public:
  struct Strategy {
    bool _support_npot_flag = false;
    bool _support_npot_repeat_flag = false;
    bool _use_double_buffer_flag = false;
  };

  // Throws std::runtime_error when no device can be created.
  explicit DirectXEngine(Presenter &hwnd);
  DirectXEngine(const DirectXEngine &) = delete;
  DirectXEngine &operator=(const DirectXEngine &) = delete;
  virtual ~DirectXEngine();

  // A null surface selects the back buffer.
  void update_context(Surface *surface, const kiv::zarw::Size &size, const GraphicState &state);
  void fill(const kiv::zarw::Quad &quad, const Color &color);
  void fill(const kiv::zarw::Rect &rect, const Color &color);
  void fill(const kiv::zarw::Path &path, const Color &color);
  void stroke(const kiv::zarw::Path &path, const Color &color);
  void draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src, float alpha);
  void draw(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src, const Color &color);
  void read_context(Bitmap &bitmap);

  bool begin_scene();
  void end_scene();
  // True when this present reset the device: the back buffer then holds only
  // the default white, and the caller redraws the whole view.
  bool present();
  void hwnd_size_changed(int width, int height);

  void prepare(Image &image, unsigned int width, unsigned int height);
  void create(Image &image, const PixArgbLE *pixels, const Image::Conf &conf, bool buf_owner);
  void create(Image &image, const Image::Conf &conf);
  void create(Image &image, unsigned long usage);
  void restore(Image &image, const PixArgbLE *pixels);
  void save(Image &image);
  void release(Image &image);
  // The last handle on a record made here went: its texture goes and the
  // engine forgets the record.
  void forget(Image::Data &data);
  void create(unsigned int &program, FragmentProgramProc proc);

  void debug_fill(const kiv::zarw::Rect &rect);
  void debug_flash();
  void notify_surface_released(Surface *surface_ptr);

  RenderDevice *get_d3d_device() const { return _device_ptr.get(); }
  uint32_t get_video_memory_size() const { return _video_memory_size; }
  CacheManager &use_cache_manager() { return _cache_manager; }
  const Direct3dCaps &use_capacities() const { return _capacities; }
  int get_d3d_pool_default_cnt() const { return _d3d_pool_default_cnt; }
  void check_thread_id() const {}

  static unsigned int get_next_pot(unsigned int n);

private:
  void lost_device();
  bool reset(bool force);
  bool after_reset();
  void build_strategy();
  void init_present_params();
  void reset_device_state() { _device_state.reset_to_default(); }
  void make_tex_props(Image &image, const Image::Conf &conf);
  void send_color_fan(const kiv::zarw::Point *points, size_t count, const Color &color);
  void send_texture_quad(const Image &image, const kiv::zarw::Quad &dst, const kiv::zarw::Quad &src,
                         uint32_t color);
  bool drop_texture(Image::Data &data);

  bool _need_reset_flag = false;
  uint32_t _thread_id = 0;
  std::unique_ptr<RenderDevice> _device_ptr;
  D3DPRESENT_PARAMETERS _present_params;
  Presenter &_hwnd;
  Surface *_hwnd_surface_ptr = nullptr;
  kiv::zarw::Point _cur_translation;
  kiv::zarw::Rect _cur_scissor_rect;
  kiv::zarw::Size _cur_view_size;
  Surface *_cur_surface_ptr = nullptr;
  bool _cur_fragment_program_enabled_flag = false;
  std::vector<ColorVertex> _color_vertex_data;
  std::vector<TextureVertex> _texture_vertex_data;
  Strategy _strategy;
  Direct3dCaps _capacities;
  Direct3dState _device_state;
  CacheManager _cache_manager;
  uint32_t _video_memory_size = 0;
  int32_t _d3d_pool_default_cnt = 0;
  // The shared records of the textures made here, emptied when the engine goes.
  std::set<Image::Data *> _data_set;
};

// Premultiplied device colour; channels clamped to [0, 1] first (NaN is 0).
uint32_t to_device_color(const Color &color);
// An alpha alone: premultiplied white.
uint32_t to_device_color(float alpha);

} // namespace kiv::zarn
