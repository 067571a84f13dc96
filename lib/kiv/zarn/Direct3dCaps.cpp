#include "kiv/zarn/Direct3dCaps.h"

#include "kiv/odbg/Log.h"

#include <cstddef>

namespace kiv::zarn {

using kiv::odbg::Debugger;

namespace {

struct FlagName {
  uint32_t _bit;
  const char *_name;
};

const FlagName dev_caps_names[] = {
    {0x10, "D3DDEVCAPS_EXECUTESYSTEMMEMORY"},
    {0x20, "D3DDEVCAPS_EXECUTEVIDEOMEMORY"},
    {0x40, "D3DDEVCAPS_TLVERTEXSYSTEMMEMORY"},
    {0x80, "D3DDEVCAPS_TLVERTEXVIDEOMEMORY"},
    {0x100, "D3DDEVCAPS_TEXTURESYSTEMMEMORY"},
    {0x200, "D3DDEVCAPS_TEXTUREVIDEOMEMORY"},
    {0x400, "D3DDEVCAPS_DRAWPRIMTLVERTEX"},
    {0x800, "D3DDEVCAPS_CANRENDERAFTERFLIP"},
    {0x1000, "D3DDEVCAPS_TEXTURENONLOCALVIDMEM"},
    {0x2000, "D3DDEVCAPS_DRAWPRIMITIVES2"},
    {0x4000, "D3DDEVCAPS_SEPARATETEXTUREMEMORIES"},
    {0x8000, "D3DDEVCAPS_DRAWPRIMITIVES2EX"},
    {0x10000, "D3DDEVCAPS_HWTRANSFORMANDLIGHT"},
    {0x20000, "D3DDEVCAPS_CANBLTSYSTONONLOCAL"},
    {0x80000, "D3DDEVCAPS_HWRASTERIZATION"},
    {0x100000, "D3DDEVCAPS_PUREDEVICE"},
    {0x200000, "D3DDEVCAPS_QUINTICRTPATCHES"},
    {0x400000, "D3DDEVCAPS_RTPATCHES"},
    {0x800000, "D3DDEVCAPS_RTPATCHHANDLEZERO"},
    {0x1000000, "D3DDEVCAPS_NPATCHES"},
};

const FlagName raster_caps_names[] = {
    {0x1, "D3DPRASTERCAPS_DITHER"},
    {0x10, "D3DPRASTERCAPS_ZTEST"},
    {0x80, "D3DPRASTERCAPS_FOGVERTEX"},
    {0x100, "D3DPRASTERCAPS_FOGTABLE"},
    {0x2000, "D3DPRASTERCAPS_MIPMAPLODBIAS"},
    {0x8000, "D3DPRASTERCAPS_ZBUFFERLESSHSR"},
    {0x10000, "D3DPRASTERCAPS_FOGRANGE"},
    {0x20000, "D3DPRASTERCAPS_ANISOTROPY"},
    {0x40000, "D3DPRASTERCAPS_WBUFFER"},
    {0x100000, "D3DPRASTERCAPS_WFOG"},
    {0x200000, "D3DPRASTERCAPS_ZFOG"},
    {0x400000, "D3DPRASTERCAPS_COLORPERSPECTIVE"},
    {0x1000000, "D3DPRASTERCAPS_SCISSORTEST"},
    {0x2000000, "D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS"},
    {0x4000000, "D3DPRASTERCAPS_DEPTHBIAS"},
    {0x8000000, "D3DPRASTERCAPS_MULTISAMPLE_TOGGLE"},
};

const FlagName blend_caps_names[] = {
    {0x1, "D3DPBLENDCAPS_ZERO"},
    {0x2, "D3DPBLENDCAPS_ONE"},
    {0x4, "D3DPBLENDCAPS_SRCCOLOR"},
    {0x8, "D3DPBLENDCAPS_INVSRCCOLOR"},
    {0x10, "D3DPBLENDCAPS_SRCALPHA"},
    {0x20, "D3DPBLENDCAPS_INVSRCALPHA"},
    {0x40, "D3DPBLENDCAPS_DESTALPHA"},
    {0x80, "D3DPBLENDCAPS_INVDESTALPHA"},
    {0x100, "D3DPBLENDCAPS_DESTCOLOR"},
    {0x200, "D3DPBLENDCAPS_INVDESTCOLOR"},
    {0x400, "D3DPBLENDCAPS_SRCALPHASAT"},
    {0x800, "D3DPBLENDCAPS_BOTHSRCALPHA"},
    {0x1000, "D3DPBLENDCAPS_BOTHINVSRCALPHA"},
    {0x2000, "D3DPBLENDCAPS_BLENDFACTOR"},
};

const FlagName texture_caps_names[] = {
    {0x1, "D3DPTEXTURECAPS_PERSPECTIVE"},
    {0x2, "D3DPTEXTURECAPS_POW2"},
    {0x4, "D3DPTEXTURECAPS_ALPHA"},
    {0x20, "D3DPTEXTURECAPS_SQUAREONLY"},
    {0x40, "D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE"},
    {0x80, "D3DPTEXTURECAPS_ALPHAPALETTE"},
    {0x100, "D3DPTEXTURECAPS_NONPOW2CONDITIONAL"},
    {0x400, "D3DPTEXTURECAPS_PROJECTED"},
    {0x800, "D3DPTEXTURECAPS_CUBEMAP"},
    {0x2000, "D3DPTEXTURECAPS_VOLUMEMAP"},
    {0x4000, "D3DPTEXTURECAPS_MIPMAP"},
    {0x8000, "D3DPTEXTURECAPS_MIPVOLUMEMAP"},
    {0x10000, "D3DPTEXTURECAPS_MIPCUBEMAP"},
    {0x20000, "D3DPTEXTURECAPS_CUBEMAP_POW2"},
    {0x40000, "D3DPTEXTURECAPS_VOLUMEMAP_POW2"},
    {0x200000, "D3DPTEXTURECAPS_NOPROJECTEDBUMPENV"},
};

const FlagName line_caps_names[] = {
    {0x1, "D3DLINECAPS_TEXTURE"}, {0x2, "D3DLINECAPS_ZTEST"}, {0x4, "D3DLINECAPS_BLEND"},
    {0x8, "D3DLINECAPS_ALPHACMP"}, {0x10, "D3DLINECAPS_FOG"}, {0x20, "D3DLINECAPS_ANTIALIAS"},
};

template <size_t N>
void log_flags(uint32_t word, const FlagName (&names)[N]) {
  for (const FlagName &f : names) {
    if ((word & f._bit) != 0) {
      KIV_LOG(Debugger::Level_INFO, "  %1m45k%", f._name);
    }
  }
}

void hex(const char *name, uint32_t value) { KIV_LOG(Debugger::Level_INFO, "%1m35k%: 0x%2m8Xrw0%", name, value); }

template <class T>
void num(const char *name, T value) {
  KIV_LOG(Debugger::Level_INFO, "%1m35k%: %2%", name, value);
}

} // namespace

void log_adapter_identifier(const D3DADAPTER_IDENTIFIER9 &id) {
  KIV_LOG(Debugger::Level_INFO, "--- Graphic adapter ---");
  KIV_LOG(Debugger::Level_INFO, "Driver        : %1%", id.Driver.c_str());
  KIV_LOG(Debugger::Level_INFO, "Description   : %1%", id.Description.c_str());
  KIV_LOG(Debugger::Level_INFO, "DeviceName    : %1%", id.DeviceName.c_str());
  KIV_LOG(Debugger::Level_INFO, "DriverVersion : 0x%1m8Xrw0%%2m8Xrw0%", static_cast<uint32_t>(id.DriverVersion >> 32),
          static_cast<uint32_t>(id.DriverVersion));
  KIV_LOG(Debugger::Level_INFO, "VendorId      : 0x%1m8Xrw0%", id.VendorId);
  KIV_LOG(Debugger::Level_INFO, "DeviceId      : 0x%1m8Xrw0%", id.DeviceId);
  KIV_LOG(Debugger::Level_INFO, "SubSysId      : 0x%1m8Xrw0%", id.SubSysId);
  KIV_LOG(Debugger::Level_INFO, "Revision      : 0x%1m8Xrw0%", id.Revision);
}

void Direct3dCaps::init(RenderDevice *device_ptr) {
  const HRESULT result = device_ptr != nullptr ? device_ptr->get_device_caps(_d3d_caps) : D3DERR_INVALIDCALL;
  if (result != D3D_OK) {
    KIV_LOG(Debugger::Level_ERROR, "init(): failed. Returned %1%.", static_cast<long>(result));
    return;
  }
  _inited_flag = true;
  KIV_LOG(Debugger::Level_INFO, "init(): succeeded.");
  if (static_cast<int>(_d3d_caps.AdapterOrdinal) == _last_logged_adapter) {
    return;
  }
  _last_logged_adapter = static_cast<int>(_d3d_caps.AdapterOrdinal);
  RenderSystem *system_ptr = device_ptr->get_direct3d();
  D3DADAPTER_IDENTIFIER9 id;
  if (system_ptr != nullptr && system_ptr->get_adapter_identifier(_d3d_caps.AdapterOrdinal, 0, id) == D3D_OK) {
    log_adapter_identifier(id);
  }
  log_caps();
}

void Direct3dCaps::log_caps() const {
  const D3DCAPS9 &c = _d3d_caps;
  KIV_LOG(Debugger::Level_INFO, "--- Capability list ---");
  num("DeviceType", c.DeviceType);
  num("AdapterOrdinal", c.AdapterOrdinal);
  hex("Caps", c.Caps);
  hex("Caps2", c.Caps2);
  hex("Caps3", c.Caps3);
  hex("PresentationIntervals", c.PresentationIntervals);
  hex("CursorCaps", c.CursorCaps);
  hex("DevCaps", c.DevCaps);
  log_flags(c.DevCaps, dev_caps_names);
  hex("PrimitiveMiscCaps", c.PrimitiveMiscCaps);
  hex("RasterCaps", c.RasterCaps);
  log_flags(c.RasterCaps, raster_caps_names);
  hex("ZCmpCaps", c.ZCmpCaps);
  hex("SrcBlendCaps", c.SrcBlendCaps);
  log_flags(c.SrcBlendCaps, blend_caps_names);
  hex("DestBlendCaps", c.DestBlendCaps);
  log_flags(c.DestBlendCaps, blend_caps_names);
  hex("AlphaCmpCaps", c.AlphaCmpCaps);
  hex("ShadeCaps", c.ShadeCaps);
  hex("TextureCaps", c.TextureCaps);
  log_flags(c.TextureCaps, texture_caps_names);
  hex("TextureFilterCaps", c.TextureFilterCaps);
  hex("CubeTextureFilterCaps", c.CubeTextureFilterCaps);
  hex("VolumeTextureFilterCaps", c.VolumeTextureFilterCaps);
  hex("TextureAddressCaps", c.TextureAddressCaps);
  hex("VolumeTextureAddressCaps", c.VolumeTextureAddressCaps);
  hex("LineCaps", c.LineCaps);
  log_flags(c.LineCaps, line_caps_names);
  num("MaxTextureWidth", c.MaxTextureWidth);
  num("MaxTextureHeight", c.MaxTextureHeight);
  num("MaxVolumeExtent", c.MaxVolumeExtent);
  num("MaxTextureRepeat", c.MaxTextureRepeat);
  num("MaxTextureAspectRatio", c.MaxTextureAspectRatio);
  num("MaxAnisotropy", c.MaxAnisotropy);
  num("MaxVertexW", c.MaxVertexW);
  num("GuardBandLeft", c.GuardBandLeft);
  num("GuardBandTop", c.GuardBandTop);
  num("GuardBandRight", c.GuardBandRight);
  num("GuardBandBottom", c.GuardBandBottom);
  num("ExtentsAdjust", c.ExtentsAdjust);
  hex("StencilCaps", c.StencilCaps);
  hex("FVFCaps", c.FVFCaps);
  hex("TextureOpCaps", c.TextureOpCaps);
  num("MaxTextureBlendStages", c.MaxTextureBlendStages);
  num("MaxSimultaneousTextures", c.MaxSimultaneousTextures);
  hex("VertexProcessingCaps", c.VertexProcessingCaps);
  num("MaxActiveLights", c.MaxActiveLights);
  num("MaxUserClipPlanes", c.MaxUserClipPlanes);
  num("MaxVertexBlendMatrices", c.MaxVertexBlendMatrices);
  num("MaxVertexBlendMatrixIndex", c.MaxVertexBlendMatrixIndex);
  num("MaxPointSize", c.MaxPointSize);
  num("MaxPrimitiveCount", c.MaxPrimitiveCount);
  num("MaxVertexIndex", c.MaxVertexIndex);
  num("MaxStreams", c.MaxStreams);
  num("MaxStreamStride", c.MaxStreamStride);
  hex("VertexShaderVersion", c.VertexShaderVersion);
  num("MaxVertexShaderConst", c.MaxVertexShaderConst);
  hex("PixelShaderVersion", c.PixelShaderVersion);
  num("PixelShader1xMaxValue", c.PixelShader1xMaxValue);
  hex("DevCaps2", c.DevCaps2);
  num("MasterAdapterOrdinal", c.MasterAdapterOrdinal);
  num("AdapterOrdinalInGroup", c.AdapterOrdinalInGroup);
  num("NumberOfAdaptersInGroup", c.NumberOfAdaptersInGroup);
  hex("DeclTypes", c.DeclTypes);
  num("NumSimultaneousRTs", c.NumSimultaneousRTs);
  hex("StretchRectFilterCaps", c.StretchRectFilterCaps);
  num("VS20Caps.Caps", c.VS20Caps.Caps);
  num("VS20Caps.DynamicFlowControlDepth", c.VS20Caps.DynamicFlowControlDepth);
  num("VS20Caps.NumTemps", c.VS20Caps.NumTemps);
  num("VS20Caps.StaticFlowControlDepth", c.VS20Caps.StaticFlowControlDepth);
  num("PS20Caps.Caps", c.PS20Caps.Caps);
  num("PS20Caps.DynamicFlowControlDepth", c.PS20Caps.DynamicFlowControlDepth);
  num("PS20Caps.NumTemps", c.PS20Caps.NumTemps);
  num("PS20Caps.StaticFlowControlDepth", c.PS20Caps.StaticFlowControlDepth);
  num("PS20Caps.NumInstructionSlots", c.PS20Caps.NumInstructionSlots);
  hex("VertexTextureFilterCaps", c.VertexTextureFilterCaps);
  num("MaxVShaderInstructionsExecuted", c.MaxVShaderInstructionsExecuted);
  num("MaxPShaderInstructionsExecuted", c.MaxPShaderInstructionsExecuted);
  num("MaxVertexShader30InstructionSlots", c.MaxVertexShader30InstructionSlots);
  num("MaxPixelShader30InstructionSlots", c.MaxPixelShader30InstructionSlots);
}

bool Direct3dCaps::can_do_hardware_primitives() const {
  return _inited_flag && (_d3d_caps.DevCaps & D3DDEVCAPS_DRAWPRIMTLVERTEX) != 0;
}

bool Direct3dCaps::can_do_alpha_blend_op() const {
  return _inited_flag && (_d3d_caps.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP) != 0;
}

Direct3dCaps::TexSize Direct3dCaps::can_do_tex_size() const {
  if (!_inited_flag) {
    return TexSize_NPOT_POW_2;
  }
  const bool pow2 = (_d3d_caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
  const bool conditional = (_d3d_caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
  if (pow2 && conditional) {
    return TexSize_NPOT_RESTRICTED;
  }
  if (!pow2 && !conditional) {
    return TexSize_NPOT;
  }
  return TexSize_NPOT_POW_2;
}

unsigned int Direct3dCaps::get_max_primitive_count() const { return _inited_flag ? _d3d_caps.MaxPrimitiveCount : 0; }

unsigned int Direct3dCaps::get_max_vertice_count() const {
  if (!_inited_flag) {
    return 0;
  }
  return _d3d_caps.MaxPrimitiveCount < 0xFFFF ? 3 * _d3d_caps.MaxPrimitiveCount : 0xFFFF;
}

uint16_t Direct3dCaps::get_pixel_shader_version() const {
  return _inited_flag ? static_cast<uint16_t>(_d3d_caps.PixelShaderVersion & 0xFFFF) : 0;
}

uint8_t Direct3dCaps::get_pixel_shader_version_major() const {
  return static_cast<uint8_t>(get_pixel_shader_version() >> 8);
}

uint8_t Direct3dCaps::get_pixel_shader_version_minor() const {
  return static_cast<uint8_t>(get_pixel_shader_version() & 0xFF);
}

} // namespace kiv::zarn
