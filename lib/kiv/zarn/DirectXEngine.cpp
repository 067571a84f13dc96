#include "kiv/zarn/DirectXEngine.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/Cache.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/Direct3d.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace kiv::zarn {

using kiv::odbg::Debugger;
using kiv::zarw::Point;
using kiv::zarw::Quad;
using kiv::zarw::Rect;
using kiv::zarw::Size;

namespace {

float unit(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }

// Truncation toward zero kept inside what a long pixel coordinate holds.
long to_pixel(float v) {
  if (!(v == v)) {
    return 0;
  }
  const float limit = 1 << 30;
  return static_cast<long>(v > limit ? limit : (v < -limit ? -limit : v));
}

unsigned int to_extent(float v) {
  if (!(v > 0)) {
    return 0;
  }
  return v < 1e9f ? static_cast<unsigned int>(v) : 1000000000u;
}

const uint32_t create_flag_arr[3] = {
    D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
    D3DCREATE_MIXED_VERTEXPROCESSING,
    D3DCREATE_SOFTWARE_VERTEXPROCESSING,
};

} // namespace

uint32_t to_device_color(const Color &color) {
  const float a = unit(color._a);
  const auto byte = [](float v) { return static_cast<uint32_t>(v * 255.0f) & 0xFF; };
  return byte(a) << 24 | byte(a * unit(color._r)) << 16 | byte(a * unit(color._g)) << 8 | byte(a * unit(color._b));
}

uint32_t to_device_color(float alpha) {
  const uint32_t v = static_cast<uint32_t>(unit(alpha) * 255.0f) & 0xFF;
  return v << 24 | v << 16 | v << 8 | v;
}

DirectXEngine::DirectXEngine(Presenter &hwnd) : _hwnd(hwnd) {
  _thread_id = static_cast<uint32_t>(gettid());
  RenderSystem *system_ptr = Direct3d::use_instance().get();
  HRESULT result = D3DERR_NOTAVAILABLE;
  if (system_ptr != nullptr) {
    D3DCAPS9 caps;
    system_ptr->get_device_caps(0, caps);
    D3DADAPTER_IDENTIFIER9 id;
    if (system_ptr->get_adapter_identifier(caps.AdapterOrdinal, 0, id) != D3D_OK) {
      KIV_LOG(Debugger::Level_ERROR, "DirectXEngine::ctor: () : GetAdapterIdentifier failed");
    } else {
      log_adapter_identifier(id);
    }
    for (int i = 0; i < 3; ++i) {
      _device_ptr.reset();
      init_present_params();
      KIV_LOG(Debugger::Level_INFO, "ctor: Trying to initialise the device with flags 0x%1X%...", create_flag_arr[i]);
      result = system_ptr->create_device(0, _hwnd, create_flag_arr[i], _present_params, _device_ptr);
      if (result == D3D_OK && _device_ptr != nullptr) {
        break;
      }
      _device_ptr.reset();
      KIV_LOG(Debugger::Level_ERROR, "ctor: CreateDevice() attempts #%1% failed, returning 0x%2X%.", i,
              static_cast<uint32_t>(result));
    }
  }
  if (_device_ptr == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "ctor: All CreateDevice() attempts failed, returning 0x%1X%.",
            static_cast<uint32_t>(result));
    const char *text = "Error: your graphics card is not supported.\n\nIt is most likely quite ancient or lacks "
                       "important\n3-D features for some reason.\n";
    KIV_LOG(Debugger::Level_ERROR, "%1%", text);
    std::fputs(text, stderr);
    throw std::runtime_error("kiv::zarn::DirectXEngine::ctor: CreateDevice() failed.");
  }
  KIV_LOG(Debugger::Level_INFO, "ctor: Device successfully created.");
  _device_ptr->get_render_target(0, _hwnd_surface_ptr);
  _capacities.init(_device_ptr.get());
  build_strategy();
  _video_memory_size = _device_ptr->get_available_texture_mem();
  _device_state.init(_device_ptr.get());
  reset_device_state();
  _need_reset_flag = false;
}

DirectXEngine::~DirectXEngine() {
  // Handles that outlive the engine keep their records but lose the texture.
  for (Image::Data *data : _data_set) {
    if (data->_texture_ptr != nullptr) {
      _device_ptr->release_texture(data->_texture_ptr);
      data->_texture_ptr = nullptr;
    }
    data->_eng_ptr = nullptr;
  }
  _data_set.clear();
  _hwnd_surface_ptr = nullptr;
  _device_state.restore();
  _device_ptr.reset();
}

void DirectXEngine::init_present_params() {
  _present_params = D3DPRESENT_PARAMETERS();
  _present_params.hDeviceWindow = &_hwnd;
  _present_params.Windowed = true;
  _present_params.BackBufferWidth = 0;
  _present_params.BackBufferHeight = 0;
  _present_params.BackBufferFormat = D3DFMT_UNKNOWN;
  _present_params.BackBufferCount = 1;
  _present_params.SwapEffect = D3DSWAPEFFECT_COPY;
  _present_params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
  _present_params.EnableAutoDepthStencil = false;
  _present_params.Flags = 0;
}

void DirectXEngine::build_strategy() {
  _strategy = Strategy();
  switch (_capacities.can_do_tex_size()) {
  case Direct3dCaps::TexSize_NPOT:
    _strategy._support_npot_flag = true;
    _strategy._support_npot_repeat_flag = true;
    break;
  case Direct3dCaps::TexSize_NPOT_RESTRICTED:
    _strategy._support_npot_flag = true;
    break;
  default:
    break;
  }
}

void DirectXEngine::update_context(Surface *surface, const Size &size, const GraphicState &state) {
  _cur_view_size = size;
  _cur_translation = state._total_translation;
  if (_need_reset_flag) {
    return;
  }
  Surface *target = surface != nullptr ? surface : _hwnd_surface_ptr;
  if (target != _cur_surface_ptr && target != nullptr) {
    _cur_surface_ptr = target;
    _device_ptr->set_render_target(0, target);
  }
  switch (state._blend_mode) {
  case BlendMode_NORMAL:
    _device_state.set_blend_mode_normal();
    break;
  case BlendMode_MULTIPLY:
    _device_state.set_blend_mode_multiply();
    break;
  case BlendMode_SCREEN:
    _device_state.set_blend_mode_screen();
    break;
  case BlendMode_REPLACE:
    _device_state.set_blend_mode_replace();
    break;
  case BlendMode_ADD:
    _device_state.set_blend_mode_add();
    break;
  case BlendMode_MAX:
    _device_state.set_blend_mode_max();
    break;
  case BlendMode_MIN:
    _device_state.set_blend_mode_min();
    break;
  default:
    break;
  }
  Rect r = state._global_clip_rect;
  r.round();
  D3DRECT scissor;
  scissor.x1 = to_pixel(r._origin._x);
  scissor.y1 = to_pixel(r._origin._y);
  scissor.x2 = to_pixel(static_cast<float>(scissor.x1) + r._size._width);
  scissor.y2 = to_pixel(static_cast<float>(scissor.y1) + r._size._height);
  _device_ptr->set_scissor_rect(scissor);
  _cur_scissor_rect = r;
  const bool enabled = state._fragment_program_proc != nullptr;
  if (enabled != _cur_fragment_program_enabled_flag) {
    _cur_fragment_program_enabled_flag = enabled;
    if (!enabled) {
      _device_ptr->set_pixel_shader_none();
    }
  }
}

void DirectXEngine::send_color_fan(const Point *points, size_t count, const Color &color) {
  if (_need_reset_flag || count < 3 || _cur_surface_ptr == nullptr) {
    return;
  }
  if (_color_vertex_data.size() < count) {
    _color_vertex_data.resize(count);
  }
  const uint32_t c = to_device_color(color);
  for (size_t i = 0; i < count; ++i) {
    _color_vertex_data[i] = ColorVertex{points[i]._x + _cur_translation._x - 0.5f,
                                        points[i]._y + _cur_translation._y - 0.5f, 0, 1, c};
  }
  _device_ptr->set_fvf(ColorVertex::_fvf_flag);
  _device_state.set_vertex_mode_color();
  _device_ptr->draw_primitive_up(D3DPT_TRIANGLEFAN, static_cast<uint32_t>(count - 2), _color_vertex_data.data(),
                                 sizeof(ColorVertex));
}

void DirectXEngine::fill(const Quad &quad, const Color &color) {
  const Point points[4] = {quad[0], quad[1], quad[2], quad[3]};
  send_color_fan(points, 4, color);
}

void DirectXEngine::fill(const Rect &rect, const Color &color) {
  const float x = rect._origin._x, y = rect._origin._y;
  const float w = rect._size._width, h = rect._size._height;
  const Point points[4] = {Point(x, y), Point(x + w, y), Point(x + w, y + h), Point(x, y + h)};
  send_color_fan(points, 4, color);
}

void DirectXEngine::fill(const kiv::zarw::Path &path, const Color &color) {
  const std::vector<Point> &polygon = path.get_polygon();
  send_color_fan(polygon.data(), polygon.size(), color);
}

void DirectXEngine::stroke(const kiv::zarw::Path &, const Color &) {}

void DirectXEngine::send_texture_quad(const Image &image, const Quad &dst, const Quad &src, uint32_t color) {
  if (image._data_ref == nullptr || image._data_ref->_texture_ptr == nullptr || _need_reset_flag ||
      _cur_surface_ptr == nullptr) {
    return;
  }
  if (_texture_vertex_data.size() < 4) {
    _texture_vertex_data.resize(4);
  }
  for (int i = 0; i < 4; ++i) {
    _texture_vertex_data[i] = TextureVertex{dst[i]._x + _cur_translation._x - 0.5f,
                                            dst[i]._y + _cur_translation._y - 0.5f, 0, 1, color, src[i]._x,
                                            src[i]._y};
  }
  _device_ptr->set_texture(0, image._data_ref->_texture_ptr);
  _device_state.set_vertex_mode_image();
  _device_ptr->set_fvf(TextureVertex::_fvf_flag);
  if (image._filter_mode == FilterMode_LINEAR) {
    _device_state.set_sampler_filter_mode_linear();
  } else {
    _device_state.set_sampler_filter_mode_nearest();
  }
  if (image._sprung_mode_x == SprungMode_REPEAT) {
    _device_state.set_sampler_address_u_mode_wrap();
  } else {
    _device_state.set_sampler_address_u_mode_clamp();
  }
  if (image._sprung_mode_y == SprungMode_REPEAT) {
    _device_state.set_sampler_address_v_mode_wrap();
  } else {
    _device_state.set_sampler_address_v_mode_clamp();
  }
  _device_ptr->draw_primitive_up(D3DPT_TRIANGLEFAN, 2, _texture_vertex_data.data(), sizeof(TextureVertex));
  _device_ptr->set_texture(0, nullptr);
}

void DirectXEngine::draw(const Image &image, const Quad &dst, const Quad &src, float alpha) {
  send_texture_quad(image, dst, src, to_device_color(alpha));
}

void DirectXEngine::draw(const Image &image, const Quad &dst, const Quad &src, const Color &color) {
  send_texture_quad(image, dst, src, to_device_color(color));
}

void DirectXEngine::read_context(Bitmap &bitmap) {
  const unsigned int w = to_extent(_cur_view_size._width);
  const unsigned int h = to_extent(_cur_view_size._height);
  bitmap.resize(w, h);
  if (_need_reset_flag || _cur_surface_ptr == nullptr) {
    return;
  }
  const Surface &target = *_cur_surface_ptr;
  Surface copy(target.get_width(), target.get_height(), D3DPOOL_SYSTEMMEM);
  if (_device_ptr->get_render_target_data(target, copy) != D3D_OK) {
    return;
  }
  const unsigned int cw = std::min(w, copy.get_width());
  const unsigned int chh = std::min(h, copy.get_height());
  for (unsigned int y = 0; y < chh; ++y) {
    std::memcpy(&bitmap(0, y), &copy.at(0, y), static_cast<size_t>(cw) * 4);
  }
}

bool DirectXEngine::begin_scene() {
  if (_need_reset_flag) {
    return false;
  }
  _device_ptr->begin_scene();
  return true;
}

void DirectXEngine::end_scene() {
  if (!_need_reset_flag) {
    _device_ptr->end_scene();
  }
}

bool DirectXEngine::present() {
  if (!_need_reset_flag && _device_ptr->present() == D3DERR_DEVICELOST) {
    lost_device();
  }
  if (_need_reset_flag && _device_ptr->test_cooperative_level() == D3DERR_DEVICENOTRESET) {
    return reset(true);
  }
  return false;
}

void DirectXEngine::lost_device() {
  _hwnd_surface_ptr = nullptr;
  _cur_surface_ptr = nullptr;
  _cache_manager.save_all();
  _need_reset_flag = true;
}

bool DirectXEngine::reset(bool force) {
  if (!force && _device_ptr->test_cooperative_level() != D3DERR_DEVICENOTRESET) {
    return false;
  }
  if (_device_ptr->reset(_present_params) != D3D_OK) {
    return false;
  }
  return after_reset();
}

bool DirectXEngine::after_reset() {
  _need_reset_flag = false;
  _device_ptr->get_render_target(0, _hwnd_surface_ptr);
  // The reset device draws into its back buffer.
  _cur_surface_ptr = _hwnd_surface_ptr;
  _cache_manager.restore_all();
  reset_device_state();
  return true;
}

void DirectXEngine::hwnd_size_changed(int width, int height) {
  if (width <= 0 || height <= 0) {
    return;
  }
  _present_params.BackBufferWidth = static_cast<uint32_t>(width);
  _present_params.BackBufferHeight = static_cast<uint32_t>(height);
  if (_need_reset_flag || _hwnd_surface_ptr == nullptr) {
    return;
  }
  if (_hwnd_surface_ptr->get_width() != static_cast<unsigned int>(width) ||
      _hwnd_surface_ptr->get_height() != static_cast<unsigned int>(height)) {
    lost_device();
    reset(true);
  }
}

unsigned int DirectXEngine::get_next_pot(unsigned int n) {
  if (n == 0 || n > 0x80000000u) {
    return 0; // 0, or no power of two fits
  }
  unsigned int p = 1;
  while (p < n) {
    p <<= 1;
  }
  return p;
}

void DirectXEngine::prepare(Image &image, unsigned int width, unsigned int height) {
  image._width = width;
  image._height = height;
  if (_strategy._support_npot_flag) {
    image._tex_width = width;
    image._tex_height = height;
  } else {
    image._tex_width = get_next_pot(width);
    image._tex_height = get_next_pot(height);
  }
  const unsigned long long scanline = (static_cast<unsigned long long>(image._tex_width) + 31) / 32 * 32;
  image._scanline_width = scanline > 0xFFFFFFFFull ? 0 : static_cast<unsigned int>(scanline);
}

void DirectXEngine::make_tex_props(Image &image, const Image::Conf &conf) {
  image._sprung_mode_x = conf._sprung_mode_x;
  image._sprung_mode_y = conf._sprung_mode_y;
  image._filter_mode = conf._filter_mode;
  const auto ratio = [](unsigned int n, unsigned int d) {
    return d == 0 ? 1.0f : static_cast<float>(n) / static_cast<float>(d);
  };
  const bool repeat_x = conf._sprung_mode_x == SprungMode_REPEAT;
  const bool repeat_y = conf._sprung_mode_y == SprungMode_REPEAT;
  if (!repeat_x && !repeat_y) {
    image._software_wrap_repeat_x_flag = false;
    image._software_wrap_repeat_y_flag = false;
    if (_strategy._support_npot_flag) {
      image._tex_s = 1;
      image._tex_t = 1;
    } else {
      image._tex_s = ratio(image._width, image._tex_width);
      image._tex_t = ratio(image._height, image._tex_height);
    }
  } else if (_strategy._support_npot_repeat_flag) {
    image._tex_s = 1;
    image._tex_t = 1;
    image._software_wrap_repeat_x_flag = false;
    image._software_wrap_repeat_y_flag = false;
  } else {
    const bool fit_x = repeat_x && image._width == image._tex_width;
    image._tex_s = fit_x ? 1.0f : ratio(image._width, image._tex_width);
    image._software_wrap_repeat_x_flag = !fit_x;
    const bool fit_y = repeat_y && image._height == image._tex_height;
    image._tex_t = fit_y ? 1.0f : ratio(image._height, image._tex_height);
    image._software_wrap_repeat_y_flag = !fit_y;
  }
}

void DirectXEngine::create(Image &image, const PixArgbLE *pixels, const Image::Conf &conf, bool buf_owner) {
  image._eng_ptr = this;
  if (image._width == 0 || image._height == 0) {
    if (buf_owner) {
      delete[] pixels;
    }
    return;
  }
  auto *data = new Image::Data;
  data->_retain_cnt = 1;
  data->_buf_ptr = pixels;
  data->_buf_owner_flag = buf_owner;
  make_tex_props(image, conf);
  const HRESULT result = _device_ptr->create_texture(image._tex_width, image._tex_height, 1, 0, D3DFMT_A8R8G8B8,
                                                     D3DPOOL_MANAGED, data->_texture_ptr);
  if (result != D3D_OK || data->_texture_ptr == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "DirectXEngine::create(): CreateTexture() failed, returning 0x%1X%.",
            static_cast<uint32_t>(result));
    if (buf_owner) {
      delete[] pixels;
    }
    delete data;
    return;
  }
  data->_eng_ptr = this;
  _data_set.insert(data);
  image._data_ref = data;
  restore(image, pixels);
}

void DirectXEngine::create(Image &image, const Image::Conf &conf) {
  image._eng_ptr = this;
  if (image._width == 0 || image._height == 0) {
    return;
  }
  auto *data = new Image::Data;
  data->_retain_cnt = 1;
  make_tex_props(image, conf);
  const HRESULT result = _device_ptr->create_texture(image._tex_width, image._tex_height, 1, D3DUSAGE_RENDERTARGET,
                                                     D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, data->_texture_ptr);
  if (result != D3D_OK || data->_texture_ptr == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "DirectXEngine::create(): CreateTexture() failed, returning 0x%1X%.",
            static_cast<uint32_t>(result));
    delete data;
    return;
  }
  data->_eng_ptr = this;
  _data_set.insert(data);
  image._data_ref = data;
  ++_d3d_pool_default_cnt;
}

void DirectXEngine::create(Image &image, unsigned long usage) {
  Image::Data *data = image._data_ref;
  if (data == nullptr || data->_texture_ptr != nullptr) {
    return;
  }
  const bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
  const HRESULT result =
      _device_ptr->create_texture(image._tex_width, image._tex_height, 1, static_cast<uint32_t>(usage),
                                  D3DFMT_A8R8G8B8, target ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, data->_texture_ptr);
  if (result != D3D_OK) {
    KIV_LOG(Debugger::Level_ERROR, "DirectXEngine::create(): CreateTexture() failed, returning 0x%1X%.",
            static_cast<uint32_t>(result));
    data->_texture_ptr = nullptr;
    return;
  }
  // Counted as create(image, conf) counts, so that release balances it.
  if (target) {
    ++_d3d_pool_default_cnt;
  }
}

void DirectXEngine::restore(Image &image, const PixArgbLE *pixels) {
  Image::Data *data = image._data_ref;
  if (data == nullptr || data->_texture_ptr == nullptr || pixels == nullptr) {
    return;
  }
  D3DLOCKED_RECT locked;
  if (data->_texture_ptr->lock_rect(0, locked) != D3D_OK) {
    return;
  }
  auto *bits = static_cast<unsigned char *>(locked.pBits);
  for (unsigned int y = 0; y < image._height; ++y) {
    std::memcpy(bits + static_cast<size_t>(y) * locked.Pitch, pixels + static_cast<size_t>(y) * image._scanline_width,
                static_cast<size_t>(image._width) * 4);
  }
  data->_texture_ptr->unlock_rect(0);
}

void DirectXEngine::save(Image &image) {
  Image::Data *data = image._data_ref;
  if (data == nullptr || data->_texture_ptr == nullptr) {
    return;
  }
  auto *buffer = new PixArgbLE[static_cast<size_t>(image._height) * image._scanline_width]();
  if (data->_buf_owner_flag) {
    delete[] data->_buf_ptr;
  }
  data->_buf_ptr = buffer;
  data->_buf_owner_flag = true;
  D3DLOCKED_RECT locked;
  if (data->_texture_ptr->lock_rect(0, locked) != D3D_OK) {
    return;
  }
  const auto *bits = static_cast<const unsigned char *>(locked.pBits);
  for (unsigned int y = 0; y < image._height; ++y) {
    std::memcpy(buffer + static_cast<size_t>(y) * image._scanline_width, bits + static_cast<size_t>(y) * locked.Pitch,
                static_cast<size_t>(image._width) * 4);
  }
  data->_texture_ptr->unlock_rect(0);
}

bool DirectXEngine::drop_texture(Image::Data &data) {
  if (data._texture_ptr == nullptr) {
    return false;
  }
  if (data._buf_ptr == nullptr) {
    --_d3d_pool_default_cnt;
  }
  _device_ptr->release_texture(data._texture_ptr);
  data._texture_ptr = nullptr;
  return true;
}

void DirectXEngine::release(Image &image) {
  if (image._data_ref != nullptr) {
    drop_texture(*image._data_ref);
  }
}

void DirectXEngine::forget(Image::Data &data) {
  drop_texture(data);
  data._eng_ptr = nullptr;
  _data_set.erase(&data);
}

void DirectXEngine::create(unsigned int &, FragmentProgramProc proc) {
  if (proc != nullptr) {
    FragmentProgramManager::use_instance().compile(proc);
  }
}

void DirectXEngine::debug_fill(const Rect &rect) {
  if (_need_reset_flag || _cur_surface_ptr == nullptr || _cur_surface_ptr != _hwnd_surface_ptr) {
    return;
  }
  _device_ptr->set_render_state(D3DRS_SCISSORTESTENABLE, 0);
  Rect r = rect - _cur_translation;
  r.round();
  fill(r, Color(1.0f, 1.0f, 0.0f, 1.0f));
  _device_ptr->set_render_state(D3DRS_SCISSORTESTENABLE, 1);
}

void DirectXEngine::debug_flash() {
  if (_need_reset_flag || _cur_surface_ptr == nullptr || _cur_surface_ptr != _hwnd_surface_ptr) {
    return;
  }
  _device_ptr->end_scene();
  _device_ptr->begin_scene();
}

void DirectXEngine::notify_surface_released(Surface *surface_ptr) {
  if (surface_ptr != nullptr && surface_ptr == _cur_surface_ptr) {
    _cur_surface_ptr = nullptr;
  }
}

} // namespace kiv::zarn
