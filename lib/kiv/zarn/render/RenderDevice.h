#pragma once

#include "kiv/zarn/render/D3d.h"
#include "kiv/zarn/render/Presenter.h"
#include "kiv/zarn/render/Surface.h"

#include <memory>

namespace kiv::zarn {

class RenderSystem;

// The part of a Direct3D 9 device the GUI's drawing calls. One thread uses a
// device (the one that made it). Vertices are pre-transformed: positions are
// pixels of the target, with pixel centres on integer coordinates.
class RenderDevice {
public:
  virtual ~RenderDevice() = default;

  HRESULT set_render_state(D3DRENDERSTATETYPE state, uint32_t value) { return do_set_render_state(state, value); }
  HRESULT set_texture_stage_state(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
    return do_set_texture_stage_state(stage, type, value);
  }
  HRESULT set_sampler_state(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
    return do_set_sampler_state(sampler, type, value);
  }
  HRESULT set_transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX &matrix) { return do_set_transform(type, matrix); }
  HRESULT set_fvf(uint32_t fvf) { return do_set_fvf(fvf); }
  // A triangle fan of primitive_cnt + 2 vertices read from memory.
  HRESULT draw_primitive_up(D3DPRIMITIVETYPE type, uint32_t primitive_cnt, const void *data_ptr, uint32_t stride) {
    return do_draw_primitive_up(type, primitive_cnt, data_ptr, stride);
  }
  // One level only; the texture belongs to the device until release_texture.
  HRESULT create_texture(unsigned int width, unsigned int height, unsigned int levels, uint32_t usage,
                         D3DFORMAT format, D3DPOOL pool, Texture *&texture_ptr) {
    return do_create_texture(width, height, levels, usage, format, pool, texture_ptr);
  }
  void release_texture(Texture *texture_ptr) { do_release_texture(texture_ptr); }
  HRESULT set_texture(uint32_t stage, Texture *texture_ptr) { return do_set_texture(stage, texture_ptr); }
  HRESULT set_render_target(uint32_t index, Surface *surface_ptr) { return do_set_render_target(index, surface_ptr); }
  HRESULT get_render_target(uint32_t index, Surface *&surface_ptr) { return do_get_render_target(index, surface_ptr); }
  HRESULT set_scissor_rect(const D3DRECT &rect) { return do_set_scissor_rect(rect); }
  HRESULT clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) { return do_clear(flags, color, z, stencil); }
  HRESULT begin_scene() { return do_begin_scene(); }
  HRESULT end_scene() { return do_end_scene(); }
  HRESULT present() { return do_present(); }
  HRESULT test_cooperative_level() { return do_test_cooperative_level(); }
  HRESULT reset(D3DPRESENT_PARAMETERS &params) { return do_reset(params); }
  HRESULT get_device_caps(D3DCAPS9 &caps) const { return do_get_device_caps(caps); }
  RenderSystem *get_direct3d() const { return do_get_direct3d(); }
  uint32_t get_available_texture_mem() const { return do_get_available_texture_mem(); }
  // Copies a render target into a system-memory surface of the same size.
  HRESULT get_render_target_data(const Surface &render_target, Surface &dst) {
    return do_get_render_target_data(render_target, dst);
  }
  // Copies a system-memory surface into a default-pool surface of the same size.
  HRESULT update_surface(const Surface &src, Surface &dst) { return do_update_surface(src, dst); }
  HRESULT set_pixel_shader_none() { return do_set_pixel_shader_none(); }

protected:
  virtual HRESULT do_set_render_state(D3DRENDERSTATETYPE state, uint32_t value) = 0;
  virtual HRESULT do_set_texture_stage_state(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) = 0;
  virtual HRESULT do_set_sampler_state(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
  virtual HRESULT do_set_transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX &matrix) = 0;
  virtual HRESULT do_set_fvf(uint32_t fvf) = 0;
  virtual HRESULT do_draw_primitive_up(D3DPRIMITIVETYPE type, uint32_t primitive_cnt, const void *data_ptr,
                                       uint32_t stride) = 0;
  virtual HRESULT do_create_texture(unsigned int width, unsigned int height, unsigned int levels, uint32_t usage,
                                    D3DFORMAT format, D3DPOOL pool, Texture *&texture_ptr) = 0;
  virtual void do_release_texture(Texture *texture_ptr) = 0;
  virtual HRESULT do_set_texture(uint32_t stage, Texture *texture_ptr) = 0;
  virtual HRESULT do_set_render_target(uint32_t index, Surface *surface_ptr) = 0;
  virtual HRESULT do_get_render_target(uint32_t index, Surface *&surface_ptr) = 0;
  virtual HRESULT do_set_scissor_rect(const D3DRECT &rect) = 0;
  virtual HRESULT do_clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
  virtual HRESULT do_begin_scene() = 0;
  virtual HRESULT do_end_scene() = 0;
  virtual HRESULT do_present() = 0;
  virtual HRESULT do_test_cooperative_level() = 0;
  virtual HRESULT do_reset(D3DPRESENT_PARAMETERS &params) = 0;
  virtual HRESULT do_get_device_caps(D3DCAPS9 &caps) const = 0;
  virtual RenderSystem *do_get_direct3d() const = 0;
  virtual uint32_t do_get_available_texture_mem() const = 0;
  virtual HRESULT do_get_render_target_data(const Surface &render_target, Surface &dst) = 0;
  virtual HRESULT do_update_surface(const Surface &src, Surface &dst) = 0;
  virtual HRESULT do_set_pixel_shader_none() = 0;
};

// The process's render system, in place of the Direct3D 9 object: the
// adapters' capabilities and identities, and device creation.
class RenderSystem {
public:
  virtual ~RenderSystem() = default;

  HRESULT get_device_caps(uint32_t adapter, D3DCAPS9 &caps) const { return do_get_device_caps(adapter, caps); }
  HRESULT get_adapter_identifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9 &id) const {
    return do_get_adapter_identifier(adapter, flags, id);
  }
  // The adapter's current mode; 0 for what the system does not know (a soft
  // system knows no display).
  struct DisplayMode {
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int refresh_rate = 0; // hertz
  };
  HRESULT get_adapter_display_mode(uint32_t adapter, DisplayMode &mode) const {
    return do_get_adapter_display_mode(adapter, mode);
  }
  // On failure the device pointer may still be set; the caller drops it.
  HRESULT create_device(uint32_t adapter, Presenter &window, uint32_t behaviour_flags,
                        D3DPRESENT_PARAMETERS &params, std::unique_ptr<RenderDevice> &device) {
    return do_create_device(adapter, window, behaviour_flags, params, device);
  }

protected:
  virtual HRESULT do_get_device_caps(uint32_t adapter, D3DCAPS9 &caps) const = 0;
  virtual HRESULT do_get_adapter_identifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9 &id) const = 0;
  virtual HRESULT do_create_device(uint32_t adapter, Presenter &window, uint32_t behaviour_flags,
                                   D3DPRESENT_PARAMETERS &params, std::unique_ptr<RenderDevice> &device) = 0;
  virtual HRESULT do_get_adapter_display_mode(uint32_t adapter, DisplayMode &mode) const;
};

} // namespace kiv::zarn
