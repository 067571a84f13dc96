#pragma once

#include "kiv/zarn/render/RenderDevice.h"

#include <cstdint>

namespace kiv::zarn {

// The capabilities of one device, read once and written to the log once per
// adapter per process.
class Direct3dCaps {
public:
  enum TexSize {
    TexSize_NPOT = 0,            // any size, also when wrapping
    TexSize_NPOT_RESTRICTED = 1, // any size, with the device's conditions
    TexSize_NPOT_POW_2 = 2,      // powers of two only
  };

  virtual ~Direct3dCaps() = default;

  void init(RenderDevice *device_ptr);
  void restore() {}
  bool is_inited() const { return _inited_flag; }
  const D3DCAPS9 &use_d3d_caps() const { return _d3d_caps; }

  bool can_do_hardware_primitives() const;
  bool can_do_alpha_blend_op() const;
  TexSize can_do_tex_size() const;
  unsigned int get_max_primitive_count() const;
  unsigned int get_max_vertice_count() const;
  uint16_t get_pixel_shader_version() const;
  uint8_t get_pixel_shader_version_major() const;
  uint8_t get_pixel_shader_version_minor() const;

private:
  void log_caps() const;

  D3DCAPS9 _d3d_caps;
  bool _inited_flag = false;
  // The adapter whose details were last logged; -1 for none.
  static inline int _last_logged_adapter = -1;
};

// The eight lines of an adapter's identity, under "--- Graphic adapter ---".
void log_adapter_identifier(const D3DADAPTER_IDENTIFIER9 &id);

} // namespace kiv::zarn
