#pragma once

#include "kiv/zarn/render/RenderDevice.h"

#include <memory>
#include <vector>

namespace kiv::zarn {

// The reference rasteriser: Direct3D 9's pixel centres and top-left fill rule
// on premultiplied ARGB32 surfaces, nearest and bilinear sampling with wrap
// and clamp, the stage operations and blend factors the GUI sets, products
// rounded to nearest and sums saturating. Coordinates are clipped in integer
// space before any write, so no draw touches memory outside its target.
class SoftDevice : public RenderDevice {
public:
  static constexpr unsigned int MAX_TEXTURE_SIZE = 16384;
  static constexpr uint32_t AVAILABLE_TEXTURE_MEM = 256u * 1024u * 1024u;

  // A back buffer of 0 × 0 in the parameters takes the presenter's size.
  SoftDevice(RenderSystem *system_ptr, Presenter &window, const D3DPRESENT_PARAMETERS &params);
  ~SoftDevice() override;

  // The caps record every soft device reports (adapter 0).
  static D3DCAPS9 make_caps();

  // Test hook: the next present answers lost; the cooperative level then
  // answers lost n times before "not reset".
  void simulate_device_lost(int n);
  bool is_lost() const { return _lost_flag; }
  // Test hook: draws take the plain per-pixel code, without the shortcuts
  // that must write the same words faster.
  void set_reference_paths(bool on) { _reference_flag = on; }
  int get_live_texture_cnt() const { return static_cast<int>(_texture_arr.size()); }
  Surface *get_back_buffer() const { return _back_buffer_uptr.get(); }

protected:
  HRESULT do_set_render_state(D3DRENDERSTATETYPE state, uint32_t value) override;
  HRESULT do_set_texture_stage_state(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override;
  HRESULT do_set_sampler_state(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
  HRESULT do_set_transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX &matrix) override;
  HRESULT do_set_fvf(uint32_t fvf) override;
  HRESULT do_draw_primitive_up(D3DPRIMITIVETYPE type, uint32_t primitive_cnt, const void *data_ptr,
                               uint32_t stride) override;
  HRESULT do_create_texture(unsigned int width, unsigned int height, unsigned int levels, uint32_t usage,
                            D3DFORMAT format, D3DPOOL pool, Texture *&texture_ptr) override;
  void do_release_texture(Texture *texture_ptr) override;
  HRESULT do_set_texture(uint32_t stage, Texture *texture_ptr) override;
  HRESULT do_set_render_target(uint32_t index, Surface *surface_ptr) override;
  HRESULT do_get_render_target(uint32_t index, Surface *&surface_ptr) override;
  HRESULT do_set_scissor_rect(const D3DRECT &rect) override;
  HRESULT do_clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
  HRESULT do_begin_scene() override;
  HRESULT do_end_scene() override;
  HRESULT do_present() override;
  HRESULT do_test_cooperative_level() override;
  HRESULT do_reset(D3DPRESENT_PARAMETERS &params) override;
  HRESULT do_get_device_caps(D3DCAPS9 &caps) const override;
  RenderSystem *do_get_direct3d() const override { return _system_ptr; }
  uint32_t do_get_available_texture_mem() const override { return AVAILABLE_TEXTURE_MEM; }
  HRESULT do_get_render_target_data(const Surface &render_target, Surface &dst) override;
  HRESULT do_update_surface(const Surface &src, Surface &dst) override;
  HRESULT do_set_pixel_shader_none() override { return D3D_OK; }

public:
  // What one draw reads of the device's states.
  struct Pipe;
  struct Vtx {
    double _x;
    double _y;
    uint32_t _color;
    float _u;
    float _v;
  };

private:
  void set_default_states();
  void make_back_buffer();
  // The target rows and columns a draw may write: surface ∩ scissor.
  bool get_clip(long &x0, long &y0, long &x1, long &y1) const;
  void draw_triangle(const Pipe &pipe, const Vtx &a, const Vtx &b, const Vtx &c, long cx0, long cy0, long cx1,
                     long cy1);
  bool draw_rect(const Pipe &pipe, const Vtx *v, long cx0, long cy0, long cx1, long cy1);

  RenderSystem *_system_ptr;
  Presenter &_window;
  D3DPRESENT_PARAMETERS _params;
  std::unique_ptr<Surface> _back_buffer_uptr;
  Surface *_render_target_ptr = nullptr;
  Texture *_texture_ptr = nullptr;
  std::vector<std::unique_ptr<Texture>> _texture_arr;
  uint32_t _render_state_arr[256] = {};
  uint32_t _stage_state_arr[8] = {};
  uint32_t _sampler_state_arr[8] = {};
  D3DMATRIX _view;
  uint32_t _fvf = 0;
  D3DRECT _scissor;
  bool _in_scene_flag = false;
  bool _lost_flag = false;
  bool _lose_at_present_flag = false;
  int _lost_answer_cnt = 0;
  bool _reference_flag = false;
  std::vector<unsigned int> _column_arr;
};

// One soft system per process: adapter 0, "kiv software rasterizer".
class SoftSystem : public RenderSystem {
protected:
  HRESULT do_get_device_caps(uint32_t adapter, D3DCAPS9 &caps) const override;
  HRESULT do_get_adapter_identifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9 &id) const override;
  HRESULT do_create_device(uint32_t adapter, Presenter &window, uint32_t behaviour_flags,
                           D3DPRESENT_PARAMETERS &params, std::unique_ptr<RenderDevice> &device) override;
};

} // namespace kiv::zarn
