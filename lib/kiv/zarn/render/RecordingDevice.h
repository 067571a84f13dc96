#pragma once

#include "kiv/zarn/render/SoftDevice.h"

#include <string>
#include <vector>

namespace kiv::zarn {

// A soft device that logs every call before making it, with the caps record
// its test chose, and a mode that refuses resets.
class RecordingDevice : public SoftDevice {
public:
  struct Call {
    std::string _op;
    uint32_t _a = 0;
    uint32_t _b = 0;
    uint32_t _c = 0;
    // The vertex words of a draw (positions and coordinates as floats).
    std::vector<float> _xy;
    std::vector<uint32_t> _color;
  };

  RecordingDevice(RenderSystem *system_ptr, Presenter &window, const D3DPRESENT_PARAMETERS &params,
                  const D3DCAPS9 &caps);

  void set_refuse_reset(bool flag) { _refuse_reset_flag = flag; }
  const std::vector<Call> &calls() const { return _call_arr; }
  void clear_calls() { _call_arr.clear(); }
  // Number of recorded calls with this operation name.
  long count(const std::string &op) const;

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
  HRESULT do_set_scissor_rect(const D3DRECT &rect) override;
  HRESULT do_clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
  HRESULT do_begin_scene() override;
  HRESULT do_end_scene() override;
  HRESULT do_present() override;
  HRESULT do_test_cooperative_level() override;
  HRESULT do_reset(D3DPRESENT_PARAMETERS &params) override;
  HRESULT do_get_device_caps(D3DCAPS9 &caps) const override;
  HRESULT do_get_render_target_data(const Surface &render_target, Surface &dst) override;
  HRESULT do_update_surface(const Surface &src, Surface &dst) override;
  HRESULT do_set_pixel_shader_none() override;

private:
  void record(const char *op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0);

  D3DCAPS9 _caps;
  bool _refuse_reset_flag = false;
  std::vector<Call> _call_arr;
};

// Makes recording devices with the test's caps; may refuse creation.
class RecordingSystem : public RenderSystem {
public:
  explicit RecordingSystem(const D3DCAPS9 &caps) : _caps(caps) {}

  // Every create_device answers this result (D3D_OK: devices are made).
  void set_create_result(HRESULT result) { _create_result = result; }
  void set_refuse_reset(bool flag) { _refuse_reset_flag = flag; }
  void set_caps(const D3DCAPS9 &caps) { _caps = caps; }
  // The last device made (owned by its engine).
  RecordingDevice *get_last_device() const { return _last_device_ptr; }
  const std::vector<uint32_t> &get_create_flags() const { return _create_flag_arr; }

protected:
  HRESULT do_get_device_caps(uint32_t adapter, D3DCAPS9 &caps) const override;
  HRESULT do_get_adapter_identifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9 &id) const override;
  HRESULT do_create_device(uint32_t adapter, Presenter &window, uint32_t behaviour_flags,
                           D3DPRESENT_PARAMETERS &params, std::unique_ptr<RenderDevice> &device) override;

private:
  D3DCAPS9 _caps;
  HRESULT _create_result = D3D_OK;
  bool _refuse_reset_flag = false;
  RecordingDevice *_last_device_ptr = nullptr;
  std::vector<uint32_t> _create_flag_arr;
};

} // namespace kiv::zarn
