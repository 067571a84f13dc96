#include "kiv/zarn/render/RecordingDevice.h"

#include <algorithm>
#include <cstring>

namespace kiv::zarn {

RecordingDevice::RecordingDevice(RenderSystem *system_ptr, Presenter &window, const D3DPRESENT_PARAMETERS &params,
                                 const D3DCAPS9 &caps)
    : SoftDevice(system_ptr, window, params), _caps(caps) {}

long RecordingDevice::count(const std::string &op) const {
  return std::count_if(_call_arr.begin(), _call_arr.end(), [&](const Call &c) { return c._op == op; });
}

void RecordingDevice::record(const char *op, uint32_t a, uint32_t b, uint32_t c) {
  Call call;
  call._op = op;
  call._a = a;
  call._b = b;
  call._c = c;
  _call_arr.push_back(std::move(call));
}

HRESULT RecordingDevice::do_set_render_state(D3DRENDERSTATETYPE state, uint32_t value) {
  record("SetRenderState", state, value);
  return SoftDevice::do_set_render_state(state, value);
}

HRESULT RecordingDevice::do_set_texture_stage_state(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
  record("SetTextureStageState", stage, type, value);
  return SoftDevice::do_set_texture_stage_state(stage, type, value);
}

HRESULT RecordingDevice::do_set_sampler_state(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
  record("SetSamplerState", sampler, type, value);
  return SoftDevice::do_set_sampler_state(sampler, type, value);
}

HRESULT RecordingDevice::do_set_transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX &matrix) {
  record("SetTransform", type, matrix == D3DMATRIX() ? 1u : 0u);
  return SoftDevice::do_set_transform(type, matrix);
}

HRESULT RecordingDevice::do_set_fvf(uint32_t fvf) {
  record("SetFVF", fvf);
  return SoftDevice::do_set_fvf(fvf);
}

HRESULT RecordingDevice::do_draw_primitive_up(D3DPRIMITIVETYPE type, uint32_t primitive_cnt, const void *data_ptr,
                                              uint32_t stride) {
  record("DrawPrimitiveUP", type, primitive_cnt, stride);
  Call &call = _call_arr.back();
  if (data_ptr != nullptr && stride >= 20) {
    const auto *bytes = static_cast<const unsigned char *>(data_ptr);
    for (uint32_t i = 0; i < primitive_cnt + 2; ++i) {
      const unsigned char *p = bytes + static_cast<size_t>(i) * stride;
      float f[2];
      uint32_t color;
      std::memcpy(f, p, 8);
      std::memcpy(&color, p + 16, 4);
      call._xy.push_back(f[0]);
      call._xy.push_back(f[1]);
      call._color.push_back(color);
    }
  }
  return SoftDevice::do_draw_primitive_up(type, primitive_cnt, data_ptr, stride);
}

HRESULT RecordingDevice::do_create_texture(unsigned int width, unsigned int height, unsigned int levels,
                                           uint32_t usage, D3DFORMAT format, D3DPOOL pool, Texture *&texture_ptr) {
  record("CreateTexture", width, height, usage << 8 | pool);
  const D3DCAPS9 &caps = _caps;
  if (width > caps.MaxTextureWidth || height > caps.MaxTextureHeight) {
    texture_ptr = nullptr;
    return D3DERR_INVALIDCALL;
  }
  return SoftDevice::do_create_texture(width, height, levels, usage, format, pool, texture_ptr);
}

void RecordingDevice::do_release_texture(Texture *texture_ptr) {
  record("ReleaseTexture");
  SoftDevice::do_release_texture(texture_ptr);
}

HRESULT RecordingDevice::do_set_texture(uint32_t stage, Texture *texture_ptr) {
  record("SetTexture", stage, texture_ptr != nullptr ? 1u : 0u);
  return SoftDevice::do_set_texture(stage, texture_ptr);
}

HRESULT RecordingDevice::do_set_render_target(uint32_t index, Surface *surface_ptr) {
  record("SetRenderTarget", index);
  return SoftDevice::do_set_render_target(index, surface_ptr);
}

HRESULT RecordingDevice::do_set_scissor_rect(const D3DRECT &rect) {
  record("SetScissorRect", static_cast<uint32_t>(rect.x1), static_cast<uint32_t>(rect.y1));
  Call &call = _call_arr.back();
  call._xy = {static_cast<float>(rect.x1), static_cast<float>(rect.y1), static_cast<float>(rect.x2),
              static_cast<float>(rect.y2)};
  return SoftDevice::do_set_scissor_rect(rect);
}

HRESULT RecordingDevice::do_clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  record("Clear", flags, color, stencil);
  return SoftDevice::do_clear(flags, color, z, stencil);
}

HRESULT RecordingDevice::do_begin_scene() {
  record("BeginScene");
  return SoftDevice::do_begin_scene();
}

HRESULT RecordingDevice::do_end_scene() {
  record("EndScene");
  return SoftDevice::do_end_scene();
}

HRESULT RecordingDevice::do_present() {
  record("Present");
  return SoftDevice::do_present();
}

HRESULT RecordingDevice::do_test_cooperative_level() {
  record("TestCooperativeLevel");
  return SoftDevice::do_test_cooperative_level();
}

HRESULT RecordingDevice::do_reset(D3DPRESENT_PARAMETERS &params) {
  record("Reset");
  if (_refuse_reset_flag) {
    return D3DERR_INVALIDCALL;
  }
  return SoftDevice::do_reset(params);
}

HRESULT RecordingDevice::do_get_device_caps(D3DCAPS9 &caps) const {
  caps = _caps;
  return D3D_OK;
}

HRESULT RecordingDevice::do_get_render_target_data(const Surface &render_target, Surface &dst) {
  record("GetRenderTargetData");
  return SoftDevice::do_get_render_target_data(render_target, dst);
}

HRESULT RecordingDevice::do_update_surface(const Surface &src, Surface &dst) {
  record("UpdateSurface");
  return SoftDevice::do_update_surface(src, dst);
}

HRESULT RecordingDevice::do_set_pixel_shader_none() {
  record("SetPixelShader");
  return SoftDevice::do_set_pixel_shader_none();
}

HRESULT RecordingSystem::do_get_device_caps(uint32_t, D3DCAPS9 &caps) const {
  caps = _caps;
  return D3D_OK;
}

HRESULT RecordingSystem::do_get_adapter_identifier(uint32_t adapter, uint32_t, D3DADAPTER_IDENTIFIER9 &id) const {
  id = D3DADAPTER_IDENTIFIER9();
  id.Driver = "recording";
  id.Description = "recording device";
  id.DeviceName = "recording";
  id.DeviceId = adapter;
  return D3D_OK;
}

HRESULT RecordingSystem::do_create_device(uint32_t, Presenter &window, uint32_t behaviour_flags,
                                          D3DPRESENT_PARAMETERS &params, std::unique_ptr<RenderDevice> &device) {
  _create_flag_arr.push_back(behaviour_flags);
  if (_create_result != D3D_OK) {
    return _create_result;
  }
  auto recording = std::make_unique<RecordingDevice>(this, window, params, _caps);
  recording->set_refuse_reset(_refuse_reset_flag);
  _last_device_ptr = recording.get();
  device = std::move(recording);
  return D3D_OK;
}

} // namespace kiv::zarn
