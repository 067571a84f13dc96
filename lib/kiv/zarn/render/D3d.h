#pragma once

// The Direct3D 9 vocabulary the GUI's drawing speaks: result codes, state
// names and values, flag bits and records, with the numbers Direct3D 9 gives
// them, so logs and recorded calls read the same as on that platform.

#include <cstdint>
#include <string>

namespace kiv::zarn {

using HRESULT = long;

inline constexpr HRESULT D3D_OK = 0;
inline constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

enum D3DRENDERSTATETYPE : uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_DITHERENABLE = 26,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_STENCILENABLE = 52,
  D3DRS_BLENDOP = 171,
  D3DRS_SCISSORTESTENABLE = 174,
  D3DRS_ANTIALIASEDLINEENABLE = 176,
};

enum D3DBLEND : uint32_t {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
};

enum D3DBLENDOP : uint32_t {
  D3DBLENDOP_ADD = 1,
  D3DBLENDOP_MIN = 4,
  D3DBLENDOP_MAX = 5,
};

inline constexpr uint32_t D3DCULL_NONE = 1;

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
};

enum D3DTEXTUREOP : uint32_t {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
};

inline constexpr uint32_t D3DTA_DIFFUSE = 0;
inline constexpr uint32_t D3DTA_TEXTURE = 2;

enum D3DSAMPLERSTATETYPE : uint32_t {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
};

inline constexpr uint32_t D3DTEXF_POINT = 1;
inline constexpr uint32_t D3DTEXF_LINEAR = 2;
inline constexpr uint32_t D3DTADDRESS_WRAP = 1;
inline constexpr uint32_t D3DTADDRESS_CLAMP = 3;

enum D3DTRANSFORMSTATETYPE : uint32_t {
  D3DTS_VIEW = 2,
};

enum D3DPRIMITIVETYPE : uint32_t {
  D3DPT_TRIANGLEFAN = 6,
};

inline constexpr uint32_t D3DFVF_XYZRHW = 0x004;
inline constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
inline constexpr uint32_t D3DFVF_TEX1 = 0x100;

inline constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;

enum D3DPOOL : uint32_t {
  D3DPOOL_DEFAULT = 0,
  D3DPOOL_MANAGED = 1,
  D3DPOOL_SYSTEMMEM = 2,
};

enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_A8R8G8B8 = 21,
};

inline constexpr uint32_t D3DCLEAR_TARGET = 0x1;

inline constexpr uint32_t D3DCREATE_PUREDEVICE = 0x10;
inline constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

inline constexpr uint32_t D3DDEVTYPE_HAL = 1;
inline constexpr uint32_t D3DSWAPEFFECT_COPY = 3;
inline constexpr uint32_t D3DPRESENT_INTERVAL_ONE = 0x1;

inline constexpr uint32_t D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x400;
inline constexpr uint32_t D3DPMISCCAPS_BLENDOP = 0x800;
inline constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
inline constexpr uint32_t D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;

// The pixel shader version word: 0xFFFF in the high half, then major, minor.
constexpr uint32_t d3d_ps_version(uint32_t major, uint32_t minor) { return 0xFFFF0000u | major << 8 | minor; }

struct D3DVSHADERCAPS2_0 {
  uint32_t Caps = 0;
  int32_t DynamicFlowControlDepth = 0;
  int32_t NumTemps = 0;
  int32_t StaticFlowControlDepth = 0;
};

struct D3DPSHADERCAPS2_0 {
  uint32_t Caps = 0;
  int32_t DynamicFlowControlDepth = 0;
  int32_t NumTemps = 0;
  int32_t StaticFlowControlDepth = 0;
  int32_t NumInstructionSlots = 0;
};

struct D3DCAPS9 {
  uint32_t DeviceType = 0;
  uint32_t AdapterOrdinal = 0;
  uint32_t Caps = 0;
  uint32_t Caps2 = 0;
  uint32_t Caps3 = 0;
  uint32_t PresentationIntervals = 0;
  uint32_t CursorCaps = 0;
  uint32_t DevCaps = 0;
  uint32_t PrimitiveMiscCaps = 0;
  uint32_t RasterCaps = 0;
  uint32_t ZCmpCaps = 0;
  uint32_t SrcBlendCaps = 0;
  uint32_t DestBlendCaps = 0;
  uint32_t AlphaCmpCaps = 0;
  uint32_t ShadeCaps = 0;
  uint32_t TextureCaps = 0;
  uint32_t TextureFilterCaps = 0;
  uint32_t CubeTextureFilterCaps = 0;
  uint32_t VolumeTextureFilterCaps = 0;
  uint32_t TextureAddressCaps = 0;
  uint32_t VolumeTextureAddressCaps = 0;
  uint32_t LineCaps = 0;
  uint32_t MaxTextureWidth = 0;
  uint32_t MaxTextureHeight = 0;
  uint32_t MaxVolumeExtent = 0;
  uint32_t MaxTextureRepeat = 0;
  uint32_t MaxTextureAspectRatio = 0;
  uint32_t MaxAnisotropy = 0;
  float MaxVertexW = 0;
  float GuardBandLeft = 0;
  float GuardBandTop = 0;
  float GuardBandRight = 0;
  float GuardBandBottom = 0;
  float ExtentsAdjust = 0;
  uint32_t StencilCaps = 0;
  uint32_t FVFCaps = 0;
  uint32_t TextureOpCaps = 0;
  uint32_t MaxTextureBlendStages = 0;
  uint32_t MaxSimultaneousTextures = 0;
  uint32_t VertexProcessingCaps = 0;
  uint32_t MaxActiveLights = 0;
  uint32_t MaxUserClipPlanes = 0;
  uint32_t MaxVertexBlendMatrices = 0;
  uint32_t MaxVertexBlendMatrixIndex = 0;
  float MaxPointSize = 0;
  uint32_t MaxPrimitiveCount = 0;
  uint32_t MaxVertexIndex = 0;
  uint32_t MaxStreams = 0;
  uint32_t MaxStreamStride = 0;
  uint32_t VertexShaderVersion = 0;
  uint32_t MaxVertexShaderConst = 0;
  uint32_t PixelShaderVersion = 0;
  float PixelShader1xMaxValue = 0;
  uint32_t DevCaps2 = 0;
  float MaxNpatchTessellationLevel = 0;
  uint32_t Reserved5 = 0;
  uint32_t MasterAdapterOrdinal = 0;
  uint32_t AdapterOrdinalInGroup = 0;
  uint32_t NumberOfAdaptersInGroup = 0;
  uint32_t DeclTypes = 0;
  uint32_t NumSimultaneousRTs = 0;
  uint32_t StretchRectFilterCaps = 0;
  D3DVSHADERCAPS2_0 VS20Caps;
  D3DPSHADERCAPS2_0 PS20Caps;
  uint32_t VertexTextureFilterCaps = 0;
  uint32_t MaxVShaderInstructionsExecuted = 0;
  uint32_t MaxPShaderInstructionsExecuted = 0;
  uint32_t MaxVertexShader30InstructionSlots = 0;
  uint32_t MaxPixelShader30InstructionSlots = 0;
};

struct D3DADAPTER_IDENTIFIER9 {
  std::string Driver;
  std::string Description;
  std::string DeviceName;
  uint64_t DriverVersion = 0;
  uint32_t VendorId = 0;
  uint32_t DeviceId = 0;
  uint32_t SubSysId = 0;
  uint32_t Revision = 0;
};

class Presenter;

struct D3DPRESENT_PARAMETERS {
  uint32_t BackBufferWidth = 0;
  uint32_t BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
  uint32_t BackBufferCount = 0;
  uint32_t MultiSampleType = 0;
  uint32_t MultiSampleQuality = 0;
  uint32_t SwapEffect = 0;
  Presenter *hDeviceWindow = nullptr;
  bool Windowed = false;
  bool EnableAutoDepthStencil = false;
  uint32_t Flags = 0;
  uint32_t PresentationInterval = 0;
};

struct D3DRECT {
  long x1 = 0;
  long y1 = 0;
  long x2 = 0;
  long y2 = 0;
};

struct D3DMATRIX {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  bool operator==(const D3DMATRIX &other) const;
};

} // namespace kiv::zarn
