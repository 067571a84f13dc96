#include "kiv/zarn/Direct3dState.h"

namespace kiv::zarn {

void Direct3dState::init(RenderDevice *device_ptr) {
  _device_ptr = device_ptr;
  _d3d_caps.init(device_ptr);
  forget();
  _inited_flag = true;
}

void Direct3dState::restore() {
  _d3d_caps.restore();
  _device_ptr = nullptr;
  _inited_flag = false;
}

void Direct3dState::forget() {
  _cur_blend_equation = BlendEquation_NOT_DEFINED;
  _cur_blend_func = BlendFunc_NOT_DEFINED;
  _cur_color_vertex_op = VertexOp_NOT_DEFINED;
  _cur_color_vertex_arg1 = VertexArg_NOT_DEFINED;
  _cur_color_vertex_arg2 = VertexArg_NOT_DEFINED;
  _cur_alpha_vertex_op = VertexOp_NOT_DEFINED;
  _cur_alpha_vertex_arg1 = VertexArg_NOT_DEFINED;
  _cur_alpha_vertex_arg2 = VertexArg_NOT_DEFINED;
  _cur_sampler_filter_mode = SamplerFilterMode_NOT_DEFINED;
  _cur_sampler_address_u_mode = SamplerAddressMode_NOT_DEFINED;
  _cur_sampler_address_v_mode = SamplerAddressMode_NOT_DEFINED;
}

int Direct3dState::reset_to_default() {
  if (_device_ptr == nullptr) {
    return 0;
  }
  RenderDevice &d = *_device_ptr;
  d.set_render_state(D3DRS_FOGENABLE, 0);
  d.set_render_state(D3DRS_DITHERENABLE, 0);
  d.set_render_state(D3DRS_ALPHATESTENABLE, 0);
  d.set_render_state(D3DRS_STENCILENABLE, 0);
  d.set_render_state(D3DRS_ZENABLE, 0);
  d.set_render_state(D3DRS_ALPHABLENDENABLE, 1);
  d.set_render_state(D3DRS_SCISSORTESTENABLE, 1);
  d.set_render_state(D3DRS_ANTIALIASEDLINEENABLE, 0);
  d.set_render_state(D3DRS_CULLMODE, D3DCULL_NONE);
  forget();
  _render_state_src = NO_FACTOR;
  _render_state_dst = NO_FACTOR;
  set_blend_mode_normal();
  set_vertex_mode_image();
  set_sampler_filter_mode_nearest();
  set_sampler_address_u_mode_clamp();
  set_sampler_address_v_mode_clamp();
  d.clear(D3DCLEAR_TARGET, 0xFFFFFFFFu, 0, 0);
  d.set_transform(D3DTS_VIEW, D3DMATRIX());
  return 0;
}

bool Direct3dState::set_render_state_once(uint32_t &cur, D3DRENDERSTATETYPE state, uint32_t value) {
  if (cur == value) {
    return true;
  }
  if (!check_hresult(_device_ptr->set_render_state(state, value))) {
    return false;
  }
  cur = value;
  return true;
}

void Direct3dState::set_blend(BlendEquation equation, BlendFunc func, uint32_t src, uint32_t dst) {
  if (_device_ptr == nullptr) {
    return;
  }
  if (_cur_blend_equation != equation) {
    const uint32_t op = equation == BlendEquation_MAX   ? D3DBLENDOP_MAX
                        : equation == BlendEquation_MIN ? D3DBLENDOP_MIN
                                                        : D3DBLENDOP_ADD;
    _device_ptr->set_render_state(D3DRS_BLENDOP, op);
    _cur_blend_equation = equation;
  }
  if (_cur_blend_func != func) {
    set_render_state_once(_render_state_src, D3DRS_SRCBLEND, src);
    set_render_state_once(_render_state_dst, D3DRS_DESTBLEND, dst);
    _cur_blend_func = func;
  }
}

void Direct3dState::set_blend_mode_normal() {
  set_blend(BlendEquation_ADD, BlendFunc_ONE_ONE_MINUS_arg_ALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
}

void Direct3dState::set_blend_mode_multiply() {
  set_blend(BlendEquation_ADD, BlendFunc_DST_COLOR_ONE_MINUS_arg_ALPHA, D3DBLEND_DESTCOLOR, D3DBLEND_INVSRCALPHA);
}

void Direct3dState::set_blend_mode_screen() {
  set_blend(BlendEquation_ADD, BlendFunc_ONE_MINUS_DST_COLOR_ONE, D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE);
}

void Direct3dState::set_blend_mode_replace() {
  set_blend(BlendEquation_ADD, BlendFunc_ONE_ZERO, D3DBLEND_ONE, D3DBLEND_ZERO);
}

void Direct3dState::set_blend_mode_add() { set_blend(BlendEquation_ADD, BlendFunc_ONE_ONE, D3DBLEND_ONE, D3DBLEND_ONE); }

void Direct3dState::set_blend_mode_max() {
  if (_d3d_caps.can_do_alpha_blend_op()) {
    set_blend(BlendEquation_MAX, BlendFunc_ONE_ONE, D3DBLEND_ONE, D3DBLEND_ONE);
  }
}

void Direct3dState::set_blend_mode_min() {
  if (_d3d_caps.can_do_alpha_blend_op()) {
    set_blend(BlendEquation_MIN, BlendFunc_ONE_ONE, D3DBLEND_ONE, D3DBLEND_ONE);
  }
}

namespace {

template <class T>
bool change(T &cur, T value) {
  if (cur == value) {
    return false;
  }
  cur = value;
  return true;
}

} // namespace

void Direct3dState::set_vertex_mode_image() {
  if (_device_ptr == nullptr) {
    return;
  }
  RenderDevice &d = *_device_ptr;
  if (change(_cur_color_vertex_op, VertexOp_MODULATE)) {
    d.set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  }
  if (change(_cur_color_vertex_arg1, VertexArg_TEXTURE)) {
    d.set_texture_stage_state(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  }
  if (change(_cur_color_vertex_arg2, VertexArg_DIFFUSE)) {
    d.set_texture_stage_state(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  }
  if (change(_cur_alpha_vertex_op, VertexOp_MODULATE)) {
    d.set_texture_stage_state(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  }
  if (change(_cur_alpha_vertex_arg1, VertexArg_TEXTURE)) {
    d.set_texture_stage_state(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  }
  if (change(_cur_alpha_vertex_arg2, VertexArg_DIFFUSE)) {
    d.set_texture_stage_state(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  }
}

void Direct3dState::set_vertex_mode_color() {
  if (_device_ptr == nullptr) {
    return;
  }
  RenderDevice &d = *_device_ptr;
  if (change(_cur_color_vertex_op, VertexOp_SELECT_ARG1)) {
    d.set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  }
  if (change(_cur_color_vertex_arg1, VertexArg_DIFFUSE)) {
    d.set_texture_stage_state(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  }
  if (change(_cur_alpha_vertex_op, VertexOp_SELECT_ARG1)) {
    d.set_texture_stage_state(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  }
  if (change(_cur_alpha_vertex_arg1, VertexArg_DIFFUSE)) {
    d.set_texture_stage_state(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  }
}

void Direct3dState::set_sampler_filter_mode_nearest() {
  if (_device_ptr != nullptr && change(_cur_sampler_filter_mode, SamplerFilterMode_NEAREST)) {
    _device_ptr->set_sampler_state(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    _device_ptr->set_sampler_state(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  }
}

void Direct3dState::set_sampler_filter_mode_linear() {
  if (_device_ptr != nullptr && change(_cur_sampler_filter_mode, SamplerFilterMode_LINEAR)) {
    _device_ptr->set_sampler_state(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    _device_ptr->set_sampler_state(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
}

void Direct3dState::set_sampler_address_u_mode_wrap() {
  if (_device_ptr != nullptr && change(_cur_sampler_address_u_mode, SamplerAddressMode_WRAP)) {
    _device_ptr->set_sampler_state(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  }
}

void Direct3dState::set_sampler_address_u_mode_clamp() {
  if (_device_ptr != nullptr && change(_cur_sampler_address_u_mode, SamplerAddressMode_CLAMP)) {
    _device_ptr->set_sampler_state(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  }
}

void Direct3dState::set_sampler_address_v_mode_wrap() {
  if (_device_ptr != nullptr && change(_cur_sampler_address_v_mode, SamplerAddressMode_WRAP)) {
    _device_ptr->set_sampler_state(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  }
}

void Direct3dState::set_sampler_address_v_mode_clamp() {
  if (_device_ptr != nullptr && change(_cur_sampler_address_v_mode, SamplerAddressMode_CLAMP)) {
    _device_ptr->set_sampler_state(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  }
}

} // namespace kiv::zarn
