#pragma once

#include "kiv/zarn/Direct3dCaps.h"
#include "kiv/zarn/render/RenderDevice.h"

#include <cstdint>

namespace kiv::zarn {

// The few device states drawing changes, each sent only when it differs from
// what was last sent; and the fixed default state a fresh or reset device is
// put into.
class Direct3dState {
public:
  enum BlendEquation {
    BlendEquation_NOT_DEFINED = 0,
    BlendEquation_ADD = 1,
    BlendEquation_MAX = 2,
    BlendEquation_MIN = 3,
  };
  enum BlendFunc {
    BlendFunc_NOT_DEFINED = 0,
    BlendFunc_ONE_ONE_MINUS_arg_ALPHA = 1,
    BlendFunc_DST_COLOR_ONE_MINUS_arg_ALPHA = 2,
    BlendFunc_ONE_MINUS_DST_COLOR_ONE = 3,
    BlendFunc_ONE_ZERO = 4,
    BlendFunc_ONE_ONE = 5,
  };
  enum VertexOp {
    VertexOp_NOT_DEFINED = 0,
    VertexOp_MODULATE = 1,
    VertexOp_SELECT_ARG1 = 2,
    VertexOp_SELECT_ARG2 = 3,
  };
  enum VertexArg {
    VertexArg_NOT_DEFINED = 0,
    VertexArg_TEXTURE = 1,
    VertexArg_DIFFUSE = 2,
  };
  enum SamplerFilterMode {
    SamplerFilterMode_NOT_DEFINED = 0,
    SamplerFilterMode_NEAREST = 1,
    SamplerFilterMode_LINEAR = 2,
  };
  enum SamplerAddressMode {
    SamplerAddressMode_NOT_DEFINED = 0,
    SamplerAddressMode_WRAP = 1,
    SamplerAddressMode_CLAMP = 2,
  };

  static constexpr uint32_t NO_FACTOR = 0x7FFFFFFF;

  virtual ~Direct3dState() = default;

  void init(RenderDevice *device_ptr);
  void restore();
  bool is_inited() const { return _inited_flag; }
  int reset_to_default();

  void set_blend_mode_normal();
  void set_blend_mode_multiply();
  void set_blend_mode_screen();
  void set_blend_mode_replace();
  void set_blend_mode_add();
  void set_blend_mode_max();
  void set_blend_mode_min();
  void set_vertex_mode_image();
  void set_vertex_mode_color();
  void set_sampler_filter_mode_nearest();
  void set_sampler_filter_mode_linear();
  void set_sampler_address_u_mode_wrap();
  void set_sampler_address_u_mode_clamp();
  void set_sampler_address_v_mode_wrap();
  void set_sampler_address_v_mode_clamp();

private:
  void set_blend(BlendEquation equation, BlendFunc func, uint32_t src, uint32_t dst);
  bool set_render_state_once(uint32_t &cur, D3DRENDERSTATETYPE state, uint32_t value);
  static bool check_hresult(HRESULT result) { return result == D3D_OK; }
  void forget();

  RenderDevice *_device_ptr = nullptr;
  BlendEquation _cur_blend_equation = BlendEquation_NOT_DEFINED;
  BlendFunc _cur_blend_func = BlendFunc_NOT_DEFINED;
  VertexOp _cur_color_vertex_op = VertexOp_NOT_DEFINED;
  VertexArg _cur_color_vertex_arg1 = VertexArg_NOT_DEFINED;
  VertexArg _cur_color_vertex_arg2 = VertexArg_NOT_DEFINED;
  VertexOp _cur_alpha_vertex_op = VertexOp_NOT_DEFINED;
  VertexArg _cur_alpha_vertex_arg1 = VertexArg_NOT_DEFINED;
  VertexArg _cur_alpha_vertex_arg2 = VertexArg_NOT_DEFINED;
  SamplerFilterMode _cur_sampler_filter_mode = SamplerFilterMode_NOT_DEFINED;
  SamplerAddressMode _cur_sampler_address_u_mode = SamplerAddressMode_NOT_DEFINED;
  SamplerAddressMode _cur_sampler_address_v_mode = SamplerAddressMode_NOT_DEFINED;
  uint32_t _render_state_src = NO_FACTOR;
  uint32_t _render_state_dst = NO_FACTOR;
  Direct3dCaps _d3d_caps;
  bool _inited_flag = false;
};

} // namespace kiv::zarn
