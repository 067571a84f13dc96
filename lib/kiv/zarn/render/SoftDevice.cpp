#include "kiv/zarn/render/SoftDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kiv::zarn {

namespace {

inline uint32_t ch(uint32_t p, int shift) { return p >> shift & 0xFF; }

// x·y/255 rounded to nearest, for bytes.
inline uint32_t mul255(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

bool is_default_pool_target(const Texture &t) { return t.get_pool() == D3DPOOL_DEFAULT; }

} // namespace

struct SoftDevice::Pipe {
  bool _textured;
  const Surface *_tex;
  uint32_t _color_op, _color_arg1, _color_arg2;
  uint32_t _alpha_op, _alpha_arg1, _alpha_arg2;
  bool _linear;
  bool _wrap_u, _wrap_v;
  bool _blend;
  uint32_t _src_blend, _dst_blend, _blend_op;

  uint32_t arg(uint32_t which, uint32_t diffuse, uint32_t texel) const {
    return which == D3DTA_TEXTURE ? texel : diffuse;
  }

  static uint32_t combine(uint32_t op, uint32_t a1, uint32_t a2, int shift) {
    switch (op) {
    case D3DTOP_SELECTARG1:
      return ch(a1, shift);
    case D3DTOP_SELECTARG2:
      return ch(a2, shift);
    case D3DTOP_MODULATE:
      return mul255(ch(a1, shift), ch(a2, shift));
    default:
      return ch(a2, shift);
    }
  }

  // Texture times opaque white is the texture: the common image draw.
  bool passes_texel(uint32_t diffuse) const {
    return diffuse == 0xFFFFFFFFu && _color_op == D3DTOP_MODULATE && _alpha_op == D3DTOP_MODULATE &&
           _color_arg1 == D3DTA_TEXTURE && _color_arg2 == D3DTA_DIFFUSE && _alpha_arg1 == D3DTA_TEXTURE &&
           _alpha_arg2 == D3DTA_DIFFUSE;
  }

  uint32_t stage(uint32_t diffuse, uint32_t texel) const {
    if (passes_texel(diffuse)) {
      return texel;
    }
    const uint32_t c1 = arg(_color_arg1, diffuse, texel);
    const uint32_t c2 = arg(_color_arg2, diffuse, texel);
    const uint32_t a1 = arg(_alpha_arg1, diffuse, texel);
    const uint32_t a2 = arg(_alpha_arg2, diffuse, texel);
    return pack(combine(_alpha_op, a1, a2, 24), combine(_color_op, c1, c2, 16), combine(_color_op, c1, c2, 8),
                combine(_color_op, c1, c2, 0));
  }

  static uint32_t factor(uint32_t f, uint32_t s, uint32_t d, int shift) {
    switch (f) {
    case D3DBLEND_ZERO:
      return 0;
    case D3DBLEND_ONE:
      return 255;
    case D3DBLEND_SRCCOLOR:
      return ch(s, shift);
    case D3DBLEND_INVSRCCOLOR:
      return 255 - ch(s, shift);
    case D3DBLEND_SRCALPHA:
      return ch(s, 24);
    case D3DBLEND_INVSRCALPHA:
      return 255 - ch(s, 24);
    case D3DBLEND_DESTALPHA:
      return ch(d, 24);
    case D3DBLEND_INVDESTALPHA:
      return 255 - ch(d, 24);
    case D3DBLEND_DESTCOLOR:
      return ch(d, shift);
    case D3DBLEND_INVDESTCOLOR:
      return 255 - ch(d, shift);
    default:
      return 0;
    }
  }

  uint32_t blend(uint32_t s, uint32_t d) const {
    if (!_blend) {
      return s;
    }
    uint32_t out = 0;
    if (_blend_op == D3DBLENDOP_ADD && _src_blend == D3DBLEND_ONE && _dst_blend == D3DBLEND_INVSRCALPHA) {
      const uint32_t inv = 255 - ch(s, 24);
      for (int shift = 0; shift < 32; shift += 8) {
        out |= std::min<uint32_t>(ch(s, shift) + mul255(ch(d, shift), inv), 255) << shift;
      }
      return out;
    }
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t sc = ch(s, shift);
      const uint32_t dc = ch(d, shift);
      uint32_t v;
      if (_blend_op == D3DBLENDOP_MAX) {
        v = std::max(sc, dc);
      } else if (_blend_op == D3DBLENDOP_MIN) {
        v = std::min(sc, dc);
      } else {
        v = std::min<uint32_t>(mul255(sc, factor(_src_blend, s, d, shift)) + mul255(dc, factor(_dst_blend, s, d, shift)),
                               255);
      }
      out |= v << shift;
    }
    return out;
  }

  bool is_over() const {
    return _blend && _blend_op == D3DBLENDOP_ADD && _src_blend == D3DBLEND_ONE && _dst_blend == D3DBLEND_INVSRCALPHA;
  }

  // blend() for is_over(), two channels per 16-bit lane: the same rounded
  // products and saturating sums, none of which carries into the next lane.
  static uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t inv = 255 - (s >> 24);
    const auto lanes = [inv](uint32_t dl, uint32_t sl) {
      uint32_t t = dl * inv + 0x00800080u;
      t = ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
      const uint32_t sum = t + sl;
      return (sum | ((sum >> 8) & 0x00010001u) * 0xFFu) & 0x00FF00FFu;
    };
    return lanes(d & 0x00FF00FFu, s & 0x00FF00FFu) | lanes(d >> 8 & 0x00FF00FFu, s >> 8 & 0x00FF00FFu) << 8;
  }

  // The source's words replace the destination's.
  bool is_copy(uint32_t s) const {
    if (!_blend) {
      return true;
    }
    if (_blend_op != D3DBLENDOP_ADD) {
      return false;
    }
    if (_src_blend == D3DBLEND_ONE && _dst_blend == D3DBLEND_ZERO) {
      return true;
    }
    return _src_blend == D3DBLEND_ONE && _dst_blend == D3DBLEND_INVSRCALPHA && ch(s, 24) == 255;
  }

  static long address(double x, unsigned int n, bool wrap) {
    if (!std::isfinite(x)) {
      x = 0;
    }
    if (wrap) {
      x -= n * std::floor(x / n);
      long i = static_cast<long>(x);
      return i >= static_cast<long>(n) ? static_cast<long>(n) - 1 : i;
    }
    if (x < 0) {
      return 0;
    }
    if (x >= n) {
      return static_cast<long>(n) - 1;
    }
    return static_cast<long>(x);
  }

  static long wrap_index(long i, unsigned int n, bool wrap) {
    const long m = static_cast<long>(n);
    if (wrap) {
      i %= m;
      return i < 0 ? i + m : i;
    }
    return std::clamp(i, 0L, m - 1);
  }

  uint32_t sample(float u, float v) const {
    if (_tex == nullptr) {
      return 0xFFFFFFFFu;
    }
    const unsigned int w = _tex->get_width();
    const unsigned int h = _tex->get_height();
    if (!_linear) {
      return _tex->at(static_cast<unsigned int>(address(static_cast<double>(u) * w, w, _wrap_u)),
                      static_cast<unsigned int>(address(static_cast<double>(v) * h, h, _wrap_v)));
    }
    double x = static_cast<double>(u) * w - 0.5;
    double y = static_cast<double>(v) * h - 0.5;
    if (!std::isfinite(x) || std::fabs(x) > 1e9) {
      x = 0;
    }
    if (!std::isfinite(y) || std::fabs(y) > 1e9) {
      y = 0;
    }
    const double fx0 = std::floor(x);
    const double fy0 = std::floor(y);
    const uint32_t wx = static_cast<uint32_t>(std::lround((x - fx0) * 256));
    const uint32_t wy = static_cast<uint32_t>(std::lround((y - fy0) * 256));
    const long x0 = wrap_index(static_cast<long>(fx0), w, _wrap_u);
    const long x1 = wrap_index(static_cast<long>(fx0) + 1, w, _wrap_u);
    const long y0 = wrap_index(static_cast<long>(fy0), h, _wrap_v);
    const long y1 = wrap_index(static_cast<long>(fy0) + 1, h, _wrap_v);
    const uint32_t p00 = _tex->at(x0, y0), p10 = _tex->at(x1, y0), p01 = _tex->at(x0, y1), p11 = _tex->at(x1, y1);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t top = ch(p00, shift) * (256 - wx) + ch(p10, shift) * wx;
      const uint32_t bottom = ch(p01, shift) * (256 - wx) + ch(p11, shift) * wx;
      const uint32_t value = (top * (256 - wy) + bottom * wy + 32768) >> 16;
      out |= std::min<uint32_t>(value, 255) << shift;
    }
    return out;
  }
};

SoftDevice::SoftDevice(RenderSystem *system_ptr, Presenter &window, const D3DPRESENT_PARAMETERS &params)
    : _system_ptr(system_ptr), _window(window), _params(params) {
  make_back_buffer();
  set_default_states();
}

SoftDevice::~SoftDevice() = default;

D3DCAPS9 SoftDevice::make_caps() {
  D3DCAPS9 caps;
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.AdapterOrdinal = 0;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE;
  caps.DevCaps = D3DDEVCAPS_DRAWPRIMTLVERTEX | 0x80000; // pre-transformed vertices, rasterisation
  caps.PrimitiveMiscCaps = D3DPMISCCAPS_BLENDOP;
  caps.RasterCaps = 0x1000000; // scissor test
  caps.SrcBlendCaps = 0x3FF;
  caps.DestBlendCaps = 0x3FF;
  caps.TextureCaps = 0x4; // alpha; any size, also wrapping
  caps.TextureFilterCaps = 0x0202 | 0x02000000 | 0x01000000;
  caps.TextureAddressCaps = 0x1 | 0x4;
  caps.MaxTextureWidth = MAX_TEXTURE_SIZE;
  caps.MaxTextureHeight = MAX_TEXTURE_SIZE;
  caps.MaxTextureRepeat = 8192;
  caps.MaxTextureBlendStages = 1;
  caps.MaxSimultaneousTextures = 1;
  caps.FVFCaps = 1;
  caps.TextureOpCaps = 0x2 | 0x4 | 0x8; // select arg 1 and 2, modulate
  caps.MaxPrimitiveCount = 0xFFFFF;
  caps.MaxVertexIndex = 0xFFFFF;
  caps.MaxStreams = 1;
  caps.MaxStreamStride = 255;
  caps.PixelShaderVersion = d3d_ps_version(0, 0);
  caps.NumberOfAdaptersInGroup = 1;
  caps.NumSimultaneousRTs = 1;
  return caps;
}

void SoftDevice::simulate_device_lost(int n) {
  _lose_at_present_flag = true;
  _lost_answer_cnt = std::max(n, 0);
}

void SoftDevice::make_back_buffer() {
  unsigned int w = _params.BackBufferWidth;
  unsigned int h = _params.BackBufferHeight;
  if (w == 0 || h == 0) {
    w = _window.get_width();
    h = _window.get_height();
  }
  w = std::min(w, MAX_TEXTURE_SIZE);
  h = std::min(h, MAX_TEXTURE_SIZE);
  _back_buffer_uptr = std::make_unique<Surface>(w, h, D3DPOOL_DEFAULT);
  _render_target_ptr = _back_buffer_uptr.get();
  _scissor = D3DRECT{0, 0, static_cast<long>(w), static_cast<long>(h)};
}

void SoftDevice::set_default_states() {
  std::fill(std::begin(_render_state_arr), std::end(_render_state_arr), 0u);
  _render_state_arr[D3DRS_ZENABLE] = 1;
  _render_state_arr[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  _render_state_arr[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  _render_state_arr[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  _render_state_arr[D3DRS_CULLMODE] = 3;
  _render_state_arr[D3DRS_DITHERENABLE] = 0;
  _stage_state_arr[D3DTSS_COLOROP] = D3DTOP_MODULATE;
  _stage_state_arr[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  _stage_state_arr[D3DTSS_COLORARG2] = 1; // current: the diffuse colour at stage 0
  _stage_state_arr[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
  _stage_state_arr[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
  _stage_state_arr[D3DTSS_ALPHAARG2] = 1;
  _sampler_state_arr[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
  _sampler_state_arr[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
  _sampler_state_arr[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
  _sampler_state_arr[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
  _view = D3DMATRIX();
  _fvf = 0;
  _texture_ptr = nullptr;
}

HRESULT SoftDevice::do_set_render_state(D3DRENDERSTATETYPE state, uint32_t value) {
  if (state >= 256) {
    return D3DERR_INVALIDCALL;
  }
  _render_state_arr[state] = value;
  return D3D_OK;
}

HRESULT SoftDevice::do_set_texture_stage_state(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
  if (stage != 0 || type >= 8) {
    return D3DERR_INVALIDCALL;
  }
  _stage_state_arr[type] = value;
  return D3D_OK;
}

HRESULT SoftDevice::do_set_sampler_state(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
  if (sampler != 0 || type >= 8) {
    return D3DERR_INVALIDCALL;
  }
  _sampler_state_arr[type] = value;
  return D3D_OK;
}

HRESULT SoftDevice::do_set_transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX &matrix) {
  // Pre-transformed vertices ignore it; kept as state only.
  if (type == D3DTS_VIEW) {
    _view = matrix;
  }
  return D3D_OK;
}

HRESULT SoftDevice::do_set_fvf(uint32_t fvf) {
  _fvf = fvf;
  return D3D_OK;
}

bool SoftDevice::get_clip(long &x0, long &y0, long &x1, long &y1) const {
  if (_render_target_ptr == nullptr) {
    return false;
  }
  x0 = 0;
  y0 = 0;
  x1 = _render_target_ptr->get_width();
  y1 = _render_target_ptr->get_height();
  if (_render_state_arr[D3DRS_SCISSORTESTENABLE] != 0) {
    x0 = std::max(x0, _scissor.x1);
    y0 = std::max(y0, _scissor.y1);
    x1 = std::min(x1, _scissor.x2);
    y1 = std::min(y1, _scissor.y2);
  }
  return x0 < x1 && y0 < y1;
}

HRESULT SoftDevice::do_draw_primitive_up(D3DPRIMITIVETYPE type, uint32_t primitive_cnt, const void *data_ptr,
                                         uint32_t stride) {
  if (type != D3DPT_TRIANGLEFAN || data_ptr == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  const bool textured = _fvf == (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  if (!textured && _fvf != (D3DFVF_XYZRHW | D3DFVF_DIFFUSE)) {
    return D3DERR_INVALIDCALL;
  }
  if (stride < (textured ? 28u : 20u)) {
    return D3DERR_INVALIDCALL;
  }
  if (_lost_flag || primitive_cnt == 0) {
    return D3D_OK;
  }
  long cx0, cy0, cx1, cy1;
  if (!get_clip(cx0, cy0, cx1, cy1)) {
    return D3D_OK;
  }
  Pipe pipe;
  pipe._textured = textured;
  pipe._tex = textured && _texture_ptr != nullptr ? _texture_ptr->get_surface_level(0) : nullptr;
  if (textured && pipe._tex != nullptr && (pipe._tex->get_width() == 0 || pipe._tex->get_height() == 0)) {
    pipe._tex = nullptr;
  }
  pipe._color_op = _stage_state_arr[D3DTSS_COLOROP];
  pipe._color_arg1 = _stage_state_arr[D3DTSS_COLORARG1];
  pipe._color_arg2 = _stage_state_arr[D3DTSS_COLORARG2];
  pipe._alpha_op = _stage_state_arr[D3DTSS_ALPHAOP];
  pipe._alpha_arg1 = _stage_state_arr[D3DTSS_ALPHAARG1];
  pipe._alpha_arg2 = _stage_state_arr[D3DTSS_ALPHAARG2];
  pipe._linear = _sampler_state_arr[D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR;
  pipe._wrap_u = _sampler_state_arr[D3DSAMP_ADDRESSU] == D3DTADDRESS_WRAP;
  pipe._wrap_v = _sampler_state_arr[D3DSAMP_ADDRESSV] == D3DTADDRESS_WRAP;
  pipe._blend = _render_state_arr[D3DRS_ALPHABLENDENABLE] != 0;
  pipe._src_blend = _render_state_arr[D3DRS_SRCBLEND];
  pipe._dst_blend = _render_state_arr[D3DRS_DESTBLEND];
  pipe._blend_op = _render_state_arr[D3DRS_BLENDOP];

  const auto *bytes = static_cast<const unsigned char *>(data_ptr);
  const auto read = [&](uint32_t i) {
    const unsigned char *p = bytes + static_cast<size_t>(i) * stride;
    float x, y;
    Vtx v;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, p + 4, 4);
    std::memcpy(&v._color, p + 16, 4);
    v._x = x;
    v._y = y;
    v._u = 0;
    v._v = 0;
    if (textured) {
      std::memcpy(&v._u, p + 20, 4);
      std::memcpy(&v._v, p + 24, 4);
    }
    return v;
  };
  if (primitive_cnt == 2) {
    const Vtx quad[4] = {read(0), read(1), read(2), read(3)};
    if (draw_rect(pipe, quad, cx0, cy0, cx1, cy1)) {
      return D3D_OK;
    }
  }
  const Vtx first = read(0);
  Vtx prev = read(1);
  for (uint32_t i = 0; i < primitive_cnt; ++i) {
    const Vtx next = read(i + 2);
    draw_triangle(pipe, first, prev, next, cx0, cy0, cx1, cy1);
    prev = next;
  }
  return D3D_OK;
}

namespace {

// First pixel column (or row) whose centre lies at or after edge.
long first_inside(double edge, long lo, long hi) {
  const double c = std::ceil(edge);
  if (!(c > lo)) {
    return lo;
  }
  if (!(c < hi)) {
    return hi;
  }
  return static_cast<long>(c);
}

using Vtx = SoftDevice::Vtx;
using Pipe = SoftDevice::Pipe;

uint32_t interpolate_color(const Vtx &a, const Vtx &b, const Vtx &c, double l0, double l1, double l2) {
  uint32_t color = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double value = l0 * ch(a._color, shift) + l1 * ch(b._color, shift) + l2 * ch(c._color, shift);
    color |= static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L)) << shift;
  }
  return color;
}

// Two doubles side by side: each operation rounds each lane as the scalar one
// would, so two pixels take one instruction and keep their bits.
using Double2 = double __attribute__((vector_size(16)));
using Float2 = float __attribute__((vector_size(8)));

using Int2 = int32_t __attribute__((vector_size(8)));
using Word4 = uint32_t __attribute__((vector_size(16)));
using Half8 = uint16_t __attribute__((vector_size(16)));
using SignedHalf8 = int16_t __attribute__((vector_size(16)));

inline Double2 splat(double d) { return Double2{d, d}; }

// Pipe::address() for clamping, two at a time: what is not finite reads the
// first texel, as below the texture does; the index is what the cast keeps.
inline Double2 clamped_index(Double2 x, double n) {
  const Double2 zero = splat(0);
  const Double2 last = splat(n - 1);
  x = x - x == zero ? x : zero;
  x = x > zero ? x : zero;
  x = x < last ? x : last;
  return __builtin_convertvector(__builtin_convertvector(x, Int2), Double2);
}

// Pipe::over() on four pixels: the same rounded products and saturating sums,
// one channel per 16-bit lane.
inline Word4 over4(Word4 s, Word4 d) {
  const Word4 inv = 255 - (s >> 24);
  const Half8 inv_half = reinterpret_cast<Half8>(inv | inv << 16);
  const auto lanes = [inv_half](Word4 dl, Word4 sl) {
    Half8 t = reinterpret_cast<Half8>(dl) * inv_half + 0x80;
    t = (t + (t >> 8)) >> 8;
    const SignedHalf8 sum = reinterpret_cast<SignedHalf8>(t + reinterpret_cast<Half8>(sl));
    const SignedHalf8 top = SignedHalf8{} + 255;
    return reinterpret_cast<Word4>(sum > top ? top : sum);
  };
  return lanes(d & 0x00FF00FFu, s & 0x00FF00FFu) | lanes(d >> 8 & 0x00FF00FFu, s >> 8 & 0x00FF00FFu) << 8;
}

// A triangle drawn row by row. Each edge value, rounded as it is, is
// monotonic along a row (coordinates are small enough that none overflows),
// so the edges rising with x say where the run of inside pixels starts, the
// falling ones where it ends, and a level edge keeps a whole row or none of
// it. Inside the run each pixel gets the edge values, weights and texture
// coordinates of the per-pixel test by the same operations in the same order,
// with what a row shares taken out of the loop.
class TriangleRuns {
public:
  TriangleRuns(const Pipe &pipe, const Vtx &a, const Vtx &b, const Vtx &c, double area, const bool (&own)[3],
               bool flat, bool passes, bool over)
      : _pipe(pipe), _a(a), _b(b), _c(c), _flat(flat), _passes(passes), _over(over) {
    _nearest = pipe._textured && pipe._tex != nullptr && !pipe._linear;
    _clamped = _nearest && !pipe._wrap_u && !pipe._wrap_v;
    if (pipe._tex != nullptr) {
      _texels = pipe._tex->data();
      _tex_w = pipe._tex->get_width();
      _tex_h = pipe._tex->get_height();
    }
    const Vtx *ends[3][2] = {{&b, &c}, {&c, &a}, {&a, &b}};
    for (int k = 0; k < 3; ++k) {
      const Vtx &p = *ends[k][0], &q = *ends[k][1];
      const double dy = q._y - p._y;
      _edge_arr[k] = Edge{q._x - p._x, dy, p._x, p._y, dy != 0 ? (q._x - p._x) / dy : 0, own[k]};
      _slope_arr[k] = splat(dy);
      _origin_arr[k] = splat(p._x);
    }
    _area = splat(area);
    _au = splat(a._u), _bu = splat(b._u), _cu = splat(c._u);
    _av = splat(a._v), _bv = splat(b._v), _cv = splat(c._v);
    _tex_w2 = splat(_tex_w);
    _tex_h2 = splat(_tex_h);
  }

  // Rows [y0, y1) of the target, columns [x0, x1).
  void draw(Surface &dst, long y0, long y1, long x0, long x1) const {
    // A texture drawn into itself must be read pixel by pixel as written.
    if (_nearest && _passes && _over && _texels != dst.data()) {
      draw_texels_over(dst, y0, y1, x0, x1);
      return;
    }
    for (long y = y0; y < y1; ++y) {
      draw_row(&dst.at(0, static_cast<unsigned int>(y)), y, x0, x1);
    }
  }

private:
  // From p to q: its value at (x, y) is dx (y - py) - dy (x - px).
  struct Edge {
    double _dx, _dy, _px, _py;
    double _run; // x along the edge per row down
    bool _own;
  };

  static constexpr int CHUNK = 64;

  // The common image draw, nearest texels laid over the target. The texels
  // of many rows are fetched before any is laid, so that one row's fetch
  // need not wait for the last one's.
  void draw_texels_over(Surface &dst, long y0, long y1, long x0, long x1) const {
    constexpr int ROWS = 32;
    constexpr int PIXELS = 16 * CHUNK;
    struct Run {
      uint32_t *out;
      int first, n;
    };
    Run run_arr[ROWS];
    alignas(16) uint32_t texel_arr[PIXELS + 1];
    int run_cnt = 0, pixel_cnt = 0;
    const auto lay = [&] {
      for (int r = 0; r < run_cnt; ++r) {
        const uint32_t *texel = texel_arr + run_arr[r].first;
        uint32_t *out = run_arr[r].out;
        const int n = run_arr[r].n;
        if (n < 4) {
          for (int i = 0; i < n; ++i) {
            out[i] = Pipe::over(texel[i], out[i]);
          }
          continue;
        }
        // The last four pixels may overlap the four before them: read before
        // anything is written, they are laid over the words as they were.
        Word4 last_s, last_d;
        std::memcpy(&last_s, &texel[n - 4], sizeof last_s);
        std::memcpy(&last_d, &out[n - 4], sizeof last_d);
        for (int i = 0; i + 4 < n; i += 4) {
          Word4 s, d;
          std::memcpy(&s, &texel[i], sizeof s);
          std::memcpy(&d, &out[i], sizeof d);
          d = over4(s, d);
          std::memcpy(&out[i], &d, sizeof d);
        }
        last_d = over4(last_s, last_d);
        std::memcpy(&out[n - 4], &last_d, sizeof last_d);
      }
      run_cnt = 0;
      pixel_cnt = 0;
    };
    for (long y = y0; y < y1; ++y) {
      Double2 rise[3];
      long start, end;
      if (!find_run(y, x0, x1, rise, start, end)) {
        continue;
      }
      uint32_t *row = &dst.at(0, static_cast<unsigned int>(y));
      for (long xs = start; xs < end; xs += CHUNK) {
        const int n = static_cast<int>(std::min<long>(CHUNK, end - xs));
        if (pixel_cnt + n > PIXELS || run_cnt == ROWS) {
          lay();
        }
        fetch_nearest(rise, xs, n, texel_arr + pixel_cnt);
        run_arr[run_cnt++] = Run{row + xs, pixel_cnt, n};
        pixel_cnt += n;
      }
    }
    lay();
  }

  void draw_row(uint32_t *row, long y, long x0, long x1) const {
    Double2 rise[3];
    long start, end;
    if (!find_run(y, x0, x1, rise, start, end)) {
      return;
    }
    alignas(16) double weight_arr[3][CHUNK];
    alignas(16) float u_arr[CHUNK];
    alignas(16) float v_arr[CHUNK];
    for (long xs = start; xs < end; xs += CHUNK) {
      const int n = static_cast<int>(std::min<long>(CHUNK, end - xs));
      Double2 x = splat(static_cast<double>(xs)) + Double2{0, 1};
      for (int i = 0; i < n; i += 2, x += 2) {
        Double2 l0, l1, l2;
        weigh(rise, x, l0, l1, l2);
        if (!_flat) {
          std::memcpy(&weight_arr[0][i], &l0, sizeof l0);
          std::memcpy(&weight_arr[1][i], &l1, sizeof l1);
          std::memcpy(&weight_arr[2][i], &l2, sizeof l2);
        }
        if (_pipe._textured) {
          const Float2 u = __builtin_convertvector(l0 * _au + l1 * _bu + l2 * _cu, Float2);
          const Float2 v = __builtin_convertvector(l0 * _av + l1 * _bv + l2 * _cv, Float2);
          std::memcpy(&u_arr[i], &u, sizeof u);
          std::memcpy(&v_arr[i], &v, sizeof v);
        }
      }
      uint32_t *out = row + xs;
      for (int i = 0; i < n; ++i) {
        const uint32_t diffuse =
            _flat ? _a._color
                  : interpolate_color(_a, _b, _c, weight_arr[0][i], weight_arr[1][i], weight_arr[2][i]);
        const uint32_t texel = !_pipe._textured ? 0xFFFFFFFFu
                               : _nearest       ? nearest_texel(u_arr[i], v_arr[i])
                                                : _pipe.sample(u_arr[i], v_arr[i]);
        const uint32_t s = _passes ? texel : _pipe.stage(diffuse, texel);
        out[i] = _over ? Pipe::over(s, out[i]) : _pipe.blend(s, out[i]);
      }
    }
  }

  // The weights of a, b and c at two pixels of a row: each edge value as the
  // per-pixel test has it, over the area.
  void weigh(const Double2 (&rise)[3], Double2 x, Double2 &l0, Double2 &l1, Double2 &l2) const {
    l0 = (rise[0] - _slope_arr[0] * (x - _origin_arr[0])) / _area;
    l1 = (rise[1] - _slope_arr[1] * (x - _origin_arr[1])) / _area;
    l2 = (rise[2] - _slope_arr[2] * (x - _origin_arr[2])) / _area;
  }

  // The nearest texels of n pixels from column xs on, two at a time; an odd
  // count writes one word past the n-th.
  void fetch_nearest(const Double2 (&rise)[3], long xs, int n, uint32_t *texel_arr) const {
    Double2 x = splat(static_cast<double>(xs)) + Double2{0, 1};
    for (int i = 0; i < n; i += 2, x += 2) {
      Double2 l0, l1, l2;
      weigh(rise, x, l0, l1, l2);
      const Float2 u = __builtin_convertvector(l0 * _au + l1 * _bu + l2 * _cu, Float2);
      const Float2 v = __builtin_convertvector(l0 * _av + l1 * _bv + l2 * _cv, Float2);
      if (_clamped) {
        const Double2 column = clamped_index(__builtin_convertvector(u, Double2) * _tex_w2, _tex_w);
        const Double2 line = clamped_index(__builtin_convertvector(v, Double2) * _tex_h2, _tex_h);
        const Int2 offset = __builtin_convertvector(line * _tex_w2 + column, Int2);
        texel_arr[i] = _texels[offset[0]];
        texel_arr[i + 1] = _texels[offset[1]];
      } else {
        texel_arr[i] = nearest_texel(u[0], v[0]);
        texel_arr[i + 1] = nearest_texel(u[1], v[1]);
      }
    }
  }

  // Pipe::sample() for nearest sampling of a texture.
  uint32_t nearest_texel(float u, float v) const {
    const long x = Pipe::address(static_cast<double>(u) * _tex_w, _tex_w, _pipe._wrap_u);
    const long y = Pipe::address(static_cast<double>(v) * _tex_h, _tex_h, _pipe._wrap_v);
    return _texels[static_cast<size_t>(y) * _tex_w + static_cast<size_t>(x)];
  }

  // The smallest whole number at or after t, kept within [lo, hi].
  static long ceil_within(double t, long lo, long hi) {
    if (!(t > static_cast<double>(lo))) {
      return lo;
    }
    if (!(t < static_cast<double>(hi))) {
      return hi;
    }
    const long c = static_cast<long>(t);
    return c < t ? c + 1 : c;
  }

  // The columns [start, end) of row y inside every edge, within [x0, x1), and
  // the part of each edge value the row shares. Each edge's inside columns
  // run from a first one on (rising edge) or up to a last one (falling edge);
  // where the edge crosses the row is an estimate, settled by the per-pixel
  // test itself.
  bool find_run(long y, long x0, long x1, Double2 (&rise_arr)[3], long &start, long &end) const {
    const double yd = static_cast<double>(y);
    start = x0;
    end = x1;
    for (int k = 0; k < 3; ++k) {
      const Edge &e = _edge_arr[k];
      const double rise = e._dx * (yd - e._py);
      rise_arr[k] = splat(rise);
      const auto inside = [&e, rise](long x) {
        const double w = rise - e._dy * (static_cast<double>(x) - e._px);
        return w > 0 || (w == 0 && e._own);
      };
      if (e._dy == 0) {
        if (!inside(x0)) {
          return false;
        }
        continue;
      }
      long c = ceil_within(e._px + (yd - e._py) * e._run, x0, x1);
      if (e._dy < 0) {
        while (c > x0 && inside(c - 1)) {
          --c;
        }
        while (c < x1 && !inside(c)) {
          ++c;
        }
        start = std::max(start, c);
      } else {
        while (c < x1 && inside(c)) {
          ++c;
        }
        while (c > x0 && !inside(c - 1)) {
          --c;
        }
        end = std::min(end, c);
      }
    }
    return start < end;
  }

  const Pipe &_pipe;
  const Vtx &_a, &_b, &_c;
  bool _flat, _passes, _over;
  bool _nearest = false, _clamped = false;
  const uint32_t *_texels = nullptr;
  unsigned int _tex_w = 0, _tex_h = 0;
  // Edge k runs b→c, c→a, a→b: its value over the area is the weight of
  // a, b, c in turn.
  Edge _edge_arr[3];
  Double2 _slope_arr[3], _origin_arr[3];
  Double2 _area;
  Double2 _au, _bu, _cu, _av, _bv, _cv;
  Double2 _tex_w2, _tex_h2;
};

} // namespace

bool SoftDevice::draw_rect(const Pipe &pipe, const Vtx *v, long cx0, long cy0, long cx1, long cy1) {
  // Corners in the order (x0, y0), (x1, y0), (x1, y1), (x0, y1), one colour,
  // texture coordinates along the axes.
  if (!(v[0]._y == v[1]._y && v[1]._x == v[2]._x && v[2]._y == v[3]._y && v[3]._x == v[0]._x)) {
    return false;
  }
  if (v[0]._color != v[1]._color || v[0]._color != v[2]._color || v[0]._color != v[3]._color) {
    return false;
  }
  if (pipe._textured &&
      !(v[0]._v == v[1]._v && v[1]._u == v[2]._u && v[2]._v == v[3]._v && v[3]._u == v[0]._u)) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(v[i]._x) || !std::isfinite(v[i]._y)) {
      return true; // nothing to draw
    }
  }
  const double left = std::min(v[0]._x, v[1]._x);
  const double right = std::max(v[0]._x, v[1]._x);
  const double top = std::min(v[0]._y, v[2]._y);
  const double bottom = std::max(v[0]._y, v[2]._y);
  // Top-left rule: a centre on the left or top edge is inside, on the right
  // or bottom edge outside.
  const long x0 = first_inside(left, cx0, cx1);
  const long x1 = first_inside(right, cx0, cx1);
  const long y0 = first_inside(top, cy0, cy1);
  const long y1 = first_inside(bottom, cy0, cy1);
  if (x0 >= x1 || y0 >= y1) {
    return true;
  }
  Surface &dst = *_render_target_ptr;
  const uint32_t diffuse = v[0]._color;
  if (!pipe._textured) {
    const uint32_t s = pipe.stage(diffuse, 0xFFFFFFFFu);
    const bool copy = pipe.is_copy(s);
    for (long y = y0; y < y1; ++y) {
      uint32_t *row = &dst.at(0, static_cast<unsigned int>(y));
      if (copy) {
        std::fill(row + x0, row + x1, s);
      } else {
        for (long x = x0; x < x1; ++x) {
          row[x] = pipe.blend(s, row[x]);
        }
      }
    }
    return true;
  }
  const double du = (static_cast<double>(v[1]._u) - v[0]._u) / (v[1]._x - v[0]._x);
  const double dv = (static_cast<double>(v[2]._v) - v[1]._v) / (v[2]._y - v[1]._y);
  if (!pipe._linear && pipe._tex != nullptr && !_reference_flag) {
    // Nearest sampling: u depends on the column alone and v on the row alone,
    // so each texel column is worked out once per draw, not once per pixel.
    const Surface &tex = *pipe._tex;
    const unsigned int tw = tex.get_width(), th = tex.get_height();
    _column_arr.resize(static_cast<size_t>(x1 - x0));
    for (long x = x0; x < x1; ++x) {
      const float tu = static_cast<float>(v[0]._u + (x - v[0]._x) * du);
      _column_arr[static_cast<size_t>(x - x0)] =
          static_cast<unsigned int>(Pipe::address(static_cast<double>(tu) * tw, tw, pipe._wrap_u));
    }
    const unsigned int *column = _column_arr.data();
    const bool passes = pipe.passes_texel(diffuse);
    const bool over = pipe.is_over();
    for (long y = y0; y < y1; ++y) {
      const float tv = static_cast<float>(v[0]._v + (y - v[0]._y) * dv);
      const auto texel_row = static_cast<size_t>(Pipe::address(static_cast<double>(tv) * th, th, pipe._wrap_v));
      const uint32_t *src = tex.data() + texel_row * tw;
      uint32_t *row = &dst.at(0, static_cast<unsigned int>(y)) + x0;
      const long n = x1 - x0;
      if (passes && over) {
        for (long i = 0; i < n; ++i) {
          row[i] = Pipe::over(src[column[i]], row[i]);
        }
      } else {
        for (long i = 0; i < n; ++i) {
          row[i] = pipe.blend(pipe.stage(diffuse, src[column[i]]), row[i]);
        }
      }
    }
    return true;
  }
  for (long y = y0; y < y1; ++y) {
    const float tv = static_cast<float>(v[0]._v + (y - v[0]._y) * dv);
    uint32_t *row = &dst.at(0, static_cast<unsigned int>(y));
    for (long x = x0; x < x1; ++x) {
      const float tu = static_cast<float>(v[0]._u + (x - v[0]._x) * du);
      const uint32_t s = pipe.stage(diffuse, pipe.sample(tu, tv));
      row[x] = pipe.blend(s, row[x]);
    }
  }
  return true;
}

void SoftDevice::draw_triangle(const Pipe &pipe, const Vtx &a0, const Vtx &b0, const Vtx &c0, long cx0, long cy0,
                               long cx1, long cy1) {
  const Vtx *a = &a0, *b = &b0, *c = &c0;
  const auto edge = [](const Vtx &p, const Vtx &q, double x, double y) {
    return (q._x - p._x) * (y - p._y) - (q._y - p._y) * (x - p._x);
  };
  double area = edge(*a, *b, c->_x, c->_y);
  if (!std::isfinite(area) || area == 0) {
    return;
  }
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  const double min_x = std::min({a->_x, b->_x, c->_x});
  const double max_x = std::max({a->_x, b->_x, c->_x});
  const double min_y = std::min({a->_y, b->_y, c->_y});
  const double max_y = std::max({a->_y, b->_y, c->_y});
  const long x0 = first_inside(min_x, cx0, cx1);
  const long x1 = std::min(cx1, first_inside(max_x, cx0, cx1) + 1);
  const long y0 = first_inside(min_y, cy0, cy1);
  const long y1 = std::min(cy1, first_inside(max_y, cy0, cy1) + 1);
  // Top edge: horizontal with the inside below; left edge: going up.
  const auto owns = [](const Vtx &p, const Vtx &q) {
    const double dx = q._x - p._x;
    const double dy = q._y - p._y;
    return (dy == 0 && dx > 0) || dy < 0;
  };
  const bool own0 = owns(*b, *c), own1 = owns(*c, *a), own2 = owns(*a, *b);
  const bool flat = a->_color == b->_color && a->_color == c->_color;
  const bool passes = flat && pipe.passes_texel(a->_color) && !_reference_flag;
  const bool over = pipe.is_over() && !_reference_flag;
  Surface &dst = *_render_target_ptr;
  // Coordinates this small keep every edge value finite, so each one, rounded
  // as it is, is monotonic along a row: the inside pixels form one run.
  const auto tame = [](const Vtx &p) { return std::fabs(p._x) < 1e7 && std::fabs(p._y) < 1e7; };
  if (tame(*a) && tame(*b) && tame(*c) && !_reference_flag) {
    const bool own[3] = {own0, own1, own2};
    TriangleRuns(pipe, *a, *b, *c, area, own, flat, passes, over).draw(dst, y0, y1, x0, x1);
    return;
  }
  for (long y = y0; y < y1; ++y) {
    uint32_t *row = &dst.at(0, static_cast<unsigned int>(y));
    for (long x = x0; x < x1; ++x) {
      const double w0 = edge(*b, *c, x, y);
      const double w1 = edge(*c, *a, x, y);
      const double w2 = edge(*a, *b, x, y);
      if (w0 < 0 || w1 < 0 || w2 < 0 || (w0 == 0 && !own0) || (w1 == 0 && !own1) || (w2 == 0 && !own2)) {
        continue;
      }
      const double l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
      uint32_t diffuse = a->_color;
      if (!flat) {
        diffuse = interpolate_color(*a, *b, *c, l0, l1, l2);
      }
      uint32_t texel = 0xFFFFFFFFu;
      if (pipe._textured) {
        const float u = static_cast<float>(l0 * a->_u + l1 * b->_u + l2 * c->_u);
        const float v = static_cast<float>(l0 * a->_v + l1 * b->_v + l2 * c->_v);
        texel = pipe.sample(u, v);
      }
      const uint32_t s = passes ? texel : pipe.stage(diffuse, texel);
      row[x] = over ? Pipe::over(s, row[x]) : pipe.blend(s, row[x]);
    }
  }
}

HRESULT SoftDevice::do_create_texture(unsigned int width, unsigned int height, unsigned int levels, uint32_t usage,
                                      D3DFORMAT format, D3DPOOL pool, Texture *&texture_ptr) {
  texture_ptr = nullptr;
  if (width == 0 || height == 0 || width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE || levels > 1 ||
      format != D3DFMT_A8R8G8B8) {
    return D3DERR_INVALIDCALL;
  }
  if ((usage & D3DUSAGE_RENDERTARGET) != 0 && pool != D3DPOOL_DEFAULT) {
    return D3DERR_INVALIDCALL;
  }
  _texture_arr.push_back(std::make_unique<Texture>(width, height, usage, pool));
  texture_ptr = _texture_arr.back().get();
  return D3D_OK;
}

void SoftDevice::do_release_texture(Texture *texture_ptr) {
  if (texture_ptr == nullptr) {
    return;
  }
  // The device stops using what goes.
  if (_texture_ptr == texture_ptr) {
    _texture_ptr = nullptr;
  }
  if (_render_target_ptr == texture_ptr->get_surface_level(0)) {
    _render_target_ptr = nullptr;
  }
  const auto it = std::find_if(_texture_arr.begin(), _texture_arr.end(),
                               [&](const std::unique_ptr<Texture> &t) { return t.get() == texture_ptr; });
  if (it != _texture_arr.end()) {
    _texture_arr.erase(it);
  }
}

HRESULT SoftDevice::do_set_texture(uint32_t stage, Texture *texture_ptr) {
  if (stage != 0) {
    return D3DERR_INVALIDCALL;
  }
  _texture_ptr = texture_ptr;
  return D3D_OK;
}

HRESULT SoftDevice::do_set_render_target(uint32_t index, Surface *surface_ptr) {
  if (index != 0 || surface_ptr == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  _render_target_ptr = surface_ptr;
  // As Direct3D 9 does, a new target resets the scissor to the whole of it.
  _scissor = D3DRECT{0, 0, static_cast<long>(surface_ptr->get_width()), static_cast<long>(surface_ptr->get_height())};
  return D3D_OK;
}

HRESULT SoftDevice::do_get_render_target(uint32_t index, Surface *&surface_ptr) {
  surface_ptr = index == 0 ? _render_target_ptr : nullptr;
  return surface_ptr != nullptr ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT SoftDevice::do_set_scissor_rect(const D3DRECT &rect) {
  _scissor = rect;
  return D3D_OK;
}

HRESULT SoftDevice::do_clear(uint32_t flags, uint32_t color, float, uint32_t) {
  if ((flags & D3DCLEAR_TARGET) == 0 || _lost_flag) {
    return D3D_OK;
  }
  long x0, y0, x1, y1;
  if (!get_clip(x0, y0, x1, y1)) {
    return D3D_OK;
  }
  for (long y = y0; y < y1; ++y) {
    uint32_t *row = &_render_target_ptr->at(0, static_cast<unsigned int>(y));
    std::fill(row + x0, row + x1, color);
  }
  return D3D_OK;
}

HRESULT SoftDevice::do_begin_scene() {
  if (_in_scene_flag) {
    return D3DERR_INVALIDCALL;
  }
  _in_scene_flag = true;
  return D3D_OK;
}

HRESULT SoftDevice::do_end_scene() {
  if (!_in_scene_flag) {
    return D3DERR_INVALIDCALL;
  }
  _in_scene_flag = false;
  return D3D_OK;
}

HRESULT SoftDevice::do_present() {
  if (_lose_at_present_flag) {
    _lose_at_present_flag = false;
    _lost_flag = true;
  }
  if (_lost_flag) {
    return D3DERR_DEVICELOST;
  }
  _window.present(*_back_buffer_uptr);
  return D3D_OK;
}

HRESULT SoftDevice::do_test_cooperative_level() {
  if (!_lost_flag) {
    return D3D_OK;
  }
  if (_lost_answer_cnt > 0) {
    --_lost_answer_cnt;
    return D3DERR_DEVICELOST;
  }
  return D3DERR_DEVICENOTRESET;
}

HRESULT SoftDevice::do_reset(D3DPRESENT_PARAMETERS &params) {
  if (_lost_flag && _lost_answer_cnt > 0) {
    return D3DERR_DEVICELOST;
  }
  for (const auto &t : _texture_arr) {
    if (is_default_pool_target(*t)) {
      return D3DERR_INVALIDCALL;
    }
  }
  _params = params;
  make_back_buffer();
  set_default_states();
  _in_scene_flag = false;
  _lost_flag = false;
  _lose_at_present_flag = false;
  return D3D_OK;
}

HRESULT SoftDevice::do_get_device_caps(D3DCAPS9 &caps) const {
  caps = make_caps();
  return D3D_OK;
}

HRESULT SoftDevice::do_get_render_target_data(const Surface &render_target, Surface &dst) {
  if (render_target.get_width() != dst.get_width() || render_target.get_height() != dst.get_height() ||
      dst.get_pool() != D3DPOOL_SYSTEMMEM) {
    return D3DERR_INVALIDCALL;
  }
  std::copy(render_target.data(), render_target.data() + static_cast<size_t>(dst.get_width()) * dst.get_height(),
            dst.data());
  return D3D_OK;
}

HRESULT SoftDevice::do_update_surface(const Surface &src, Surface &dst) {
  if (src.get_width() != dst.get_width() || src.get_height() != dst.get_height() ||
      src.get_pool() != D3DPOOL_SYSTEMMEM || dst.get_pool() != D3DPOOL_DEFAULT) {
    return D3DERR_INVALIDCALL;
  }
  std::copy(src.data(), src.data() + static_cast<size_t>(src.get_width()) * src.get_height(), dst.data());
  return D3D_OK;
}

HRESULT SoftSystem::do_get_device_caps(uint32_t adapter, D3DCAPS9 &caps) const {
  if (adapter != 0) {
    return D3DERR_INVALIDCALL;
  }
  caps = SoftDevice::make_caps();
  return D3D_OK;
}

HRESULT SoftSystem::do_get_adapter_identifier(uint32_t adapter, uint32_t, D3DADAPTER_IDENTIFIER9 &id) const {
  if (adapter != 0) {
    return D3DERR_INVALIDCALL;
  }
  id = D3DADAPTER_IDENTIFIER9();
  id.Driver = "kiv software rasterizer";
  id.Description = "kiv software rasterizer";
  id.DeviceName = "kiv software rasterizer";
  return D3D_OK;
}

HRESULT SoftSystem::do_create_device(uint32_t adapter, Presenter &window, uint32_t, D3DPRESENT_PARAMETERS &params,
                                     std::unique_ptr<RenderDevice> &device) {
  if (adapter != 0) {
    return D3DERR_INVALIDCALL;
  }
  device = std::make_unique<SoftDevice>(this, window, params);
  return D3D_OK;
}

} // namespace kiv::zarn
