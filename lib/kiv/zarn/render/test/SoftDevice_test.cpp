#include "kiv/zarn/render/RecordingDevice.h"
#include "kiv/zarn/render/SoftDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <vector>

namespace kiv::zarn {
namespace {

struct CV {
  float x, y, z, rhw;
  uint32_t color;
};
struct TV {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(CV) == 20 && sizeof(TV) == 28);

class SoftDevice : public ::testing::Test {
protected:
  SoftDevice() : _window(64, 48) {
    _device = std::make_unique<kiv::zarn::SoftDevice>(&_system, _window, D3DPRESENT_PARAMETERS());
    _device->set_render_state(D3DRS_ALPHABLENDENABLE, 1);
    _device->set_render_state(D3DRS_SRCBLEND, D3DBLEND_ONE);
    _device->set_render_state(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    _device->set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    _device->set_texture_stage_state(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    _device->set_texture_stage_state(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    _device->set_texture_stage_state(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    _device->clear(D3DCLEAR_TARGET, 0xFFFFFFFFu, 0, 0);
  }

  void fill(const std::vector<std::pair<float, float>> &points, uint32_t color) {
    std::vector<CV> v;
    for (const auto &[x, y] : points) {
      v.push_back(CV{x, y, 0, 1, color});
    }
    _device->set_fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    _device->draw_primitive_up(D3DPT_TRIANGLEFAN, static_cast<uint32_t>(v.size() >= 2 ? v.size() - 2 : 0),
                               v.data(), sizeof(CV));
  }

  // Rectangle as the engine sends it: corners shifted by -0.5.
  void fill_rect(float x, float y, float w, float h, uint32_t color) {
    fill({{x - 0.5f, y - 0.5f}, {x + w - 0.5f, y - 0.5f}, {x + w - 0.5f, y + h - 0.5f}, {x - 0.5f, y + h - 0.5f}},
         color);
  }

  long count(uint32_t color) const {
    const Surface &s = *_device->get_back_buffer();
    long n = 0;
    for (unsigned int y = 0; y < s.get_height(); ++y) {
      for (unsigned int x = 0; x < s.get_width(); ++x) {
        n += s.at(x, y) == color;
      }
    }
    return n;
  }

  uint32_t at(unsigned int x, unsigned int y) const { return _device->get_back_buffer()->at(x, y); }

  Texture *make_texture(unsigned int w, unsigned int h, const std::vector<uint32_t> &pixels) {
    Texture *t = nullptr;
    EXPECT_EQ(D3D_OK, _device->create_texture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t));
    D3DLOCKED_RECT locked;
    t->lock_rect(0, locked);
    std::copy(pixels.begin(), pixels.end(), static_cast<uint32_t *>(locked.pBits));
    t->unlock_rect(0);
    return t;
  }

  void draw_texture(Texture *t, float x, float y, float w, float h, float s, float tt, uint32_t filter,
                    uint32_t address) {
    _device->set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    _device->set_texture_stage_state(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    _device->set_texture_stage_state(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    _device->set_texture_stage_state(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    _device->set_texture_stage_state(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    _device->set_texture_stage_state(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    _device->set_sampler_state(0, D3DSAMP_MINFILTER, filter);
    _device->set_sampler_state(0, D3DSAMP_MAGFILTER, filter);
    _device->set_sampler_state(0, D3DSAMP_ADDRESSU, address);
    _device->set_sampler_state(0, D3DSAMP_ADDRESSV, address);
    _device->set_texture(0, t);
    const float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x + w - 0.5f, y1 = y + h - 0.5f;
    const TV v[4] = {{x0, y0, 0, 1, 0xFFFFFFFFu, 0, 0},
                     {x1, y0, 0, 1, 0xFFFFFFFFu, s, 0},
                     {x1, y1, 0, 1, 0xFFFFFFFFu, s, tt},
                     {x0, y1, 0, 1, 0xFFFFFFFFu, 0, tt}};
    _device->set_fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    _device->draw_primitive_up(D3DPT_TRIANGLEFAN, 2, v, sizeof(TV));
  }

  SoftSystem _system;
  MemoryPresenter _window;
  std::unique_ptr<kiv::zarn::SoftDevice> _device;
};

TEST_F(SoftDevice, AZeroBackBufferTakesTheWindowSize) {
  EXPECT_EQ(64u, _device->get_back_buffer()->get_width());
  EXPECT_EQ(48u, _device->get_back_buffer()->get_height());
}

TEST_F(SoftDevice, ARectangleCoversExactlyItsPixelsFromTheShiftedCorners) {
  fill({{14.5f, 24.5f}, {44.5f, 24.5f}, {44.5f, 44.5f}, {14.5f, 44.5f}}, 0xFF0000FFu);
  EXPECT_EQ(30 * 20, count(0xFF0000FFu));
  EXPECT_EQ(0xFF0000FFu, at(15, 25));
  EXPECT_EQ(0xFF0000FFu, at(44, 44));
  EXPECT_EQ(0xFFFFFFFFu, at(14, 25));
  EXPECT_EQ(0xFFFFFFFFu, at(45, 25));
  EXPECT_EQ(0xFFFFFFFFu, at(15, 24));
  EXPECT_EQ(0xFFFFFFFFu, at(15, 45));
}

TEST_F(SoftDevice, TwoRectanglesSharingAnEdgeCoverItOnce) {
  // Half-transparent: a pixel covered twice would come out darker.
  fill_rect(10, 10, 10, 10, 0x80000000u);
  fill_rect(20, 10, 10, 10, 0x80000000u);
  // Unshifted corners put pixel centres exactly on the shared edge.
  fill({{10, 30}, {20, 30}, {20, 40}, {10, 40}}, 0x80000000u);
  fill({{20, 30}, {30, 30}, {30, 40}, {20, 40}}, 0x80000000u);
  EXPECT_EQ(400, count(0xFF7F7F7Fu));
}

TEST_F(SoftDevice, TheDiagonalOfAFanIsCoveredOnce) {
  fill({{5, 5}, {25, 8}, {30, 30}, {3, 20}}, 0x80000000u);
  EXPECT_EQ(0, count(0xFF3F3F3Fu) + count(0xFF404040u));
  EXPECT_GT(count(0xFF7F7F7Fu), 300);
}

TEST_F(SoftDevice, FewerThanThreePointsOrBadCoordinatesDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  fill({{1, 1}, {20, 20}}, 0xFF000000u);
  fill({{nan, 1}, {20, 1}, {20, 20}, {1, 20}}, 0xFF000000u);
  fill({{inf, 1}, {20, 1}, {20, 20}, {1, 20}}, 0xFF000000u);
  EXPECT_EQ(64 * 48, count(0xFFFFFFFFu));
  // Huge coordinates are clipped to the target.
  fill({{-1e30f, -1e30f}, {1e30f, -1e30f}, {1e30f, 1e30f}, {-1e30f, 1e30f}}, 0xFF000000u);
  EXPECT_EQ(64 * 48, count(0xFF000000u));
}

TEST_F(SoftDevice, NothingIsDrawnOutsideTheScissor) {
  _device->set_render_state(D3DRS_SCISSORTESTENABLE, 1);
  _device->set_scissor_rect(D3DRECT{10, 10, 20, 15});
  fill_rect(0, 0, 64, 48, 0xFF000000u);
  EXPECT_EQ(50, count(0xFF000000u));
  EXPECT_EQ(0xFF000000u, at(10, 10));
  EXPECT_EQ(0xFFFFFFFFu, at(20, 10));
  // A scissor larger than the target still writes only inside it.
  _device->set_scissor_rect(D3DRECT{-100, -100, 1000, 1000});
  fill_rect(-50, -50, 500, 500, 0xFF00FF00u);
  EXPECT_EQ(64 * 48, count(0xFF00FF00u));
}

TEST_F(SoftDevice, AHalfRedFillOverWhiteReadsBackPink) {
  fill_rect(0, 0, 4, 4, 0x7F7F0000u);
  EXPECT_EQ(0xFFFF8080u, at(1, 1));
}

TEST_F(SoftDevice, AnOpaqueBitmapDrawnOneToOneReadsBackExactly) {
  std::vector<uint32_t> pixels(8 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x070503u);
  }
  Texture *t = make_texture(8, 4, pixels);
  for (uint32_t filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
    _device->clear(D3DCLEAR_TARGET, 0xFFFFFFFFu, 0, 0);
    draw_texture(t, 10, 20, 8, 4, 1, 1, filter, D3DTADDRESS_CLAMP);
    for (unsigned int y = 0; y < 4; ++y) {
      for (unsigned int x = 0; x < 8; ++x) {
        EXPECT_EQ(pixels[y * 8 + x], at(10 + x, 20 + y)) << filter << " " << x << "," << y;
      }
    }
    EXPECT_EQ(0xFFFFFFFFu, at(9, 20));
    EXPECT_EQ(0xFFFFFFFFu, at(18, 20));
  }
  _device->release_texture(t);
}

TEST_F(SoftDevice, WrapRepeatsTheTextureAndClampRepeatsItsEdge) {
  const std::vector<uint32_t> pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u};
  Texture *t = make_texture(2, 2, pixels);
  draw_texture(t, 0, 0, 6, 2, 3, 1, D3DTEXF_POINT, D3DTADDRESS_WRAP);
  EXPECT_EQ(0xFFFF0000u, at(0, 0));
  EXPECT_EQ(0xFF00FF00u, at(1, 0));
  EXPECT_EQ(0xFFFF0000u, at(2, 0));
  EXPECT_EQ(0xFF00FF00u, at(5, 0));
  EXPECT_EQ(0xFF000000u, at(5, 1));
  draw_texture(t, 0, 10, 6, 2, 3, 1, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
  EXPECT_EQ(0xFFFF0000u, at(0, 10));
  EXPECT_EQ(0xFF00FF00u, at(1, 10));
  EXPECT_EQ(0xFF00FF00u, at(2, 10));
  EXPECT_EQ(0xFF00FF00u, at(5, 10));
  _device->release_texture(t);
}

TEST_F(SoftDevice, TheDiffuseColourScalesTheTexture) {
  Texture *t = make_texture(1, 1, {0xFFFFFFFFu});
  _device->clear(D3DCLEAR_TARGET, 0u, 0, 0);
  draw_texture(t, 0, 0, 2, 2, 1, 1, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
  EXPECT_EQ(0xFFFFFFFFu, at(0, 0));
  // Now with the diffuse 0x7F7F7F7F of alpha 0.5.
  const TV v[4] = {{-0.5f, 2.5f, 0, 1, 0x7F7F7F7Fu, 0, 0},
                   {1.5f, 2.5f, 0, 1, 0x7F7F7F7Fu, 1, 0},
                   {1.5f, 4.5f, 0, 1, 0x7F7F7F7Fu, 1, 1},
                   {-0.5f, 4.5f, 0, 1, 0x7F7F7F7Fu, 0, 1}};
  _device->draw_primitive_up(D3DPT_TRIANGLEFAN, 2, v, sizeof(TV));
  EXPECT_EQ(0x7F7F7F7Fu, at(0, 3));
  _device->release_texture(t);
}

// Nearest-sampled rectangles take a path that works out texel columns once
// per draw; it must write what the per-pixel path writes, word for word.
TEST_F(SoftDevice, AnAxisAlignedTexturedRectangleWritesWhatThePerPixelPathWrites) {
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  // Any words, premultiplied or not, so sums also saturate.
  std::vector<uint32_t> pixels(16 * 16);
  for (uint32_t &p : pixels) {
    p = next();
  }
  pixels[0] = 0x00FFFFFFu;
  pixels[1] = 0xFF000000u;
  pixels[2] = 0x80FF80FFu;
  Texture *t = make_texture(16, 16, pixels);
  std::vector<uint32_t> background(64 * 48);
  for (uint32_t &p : background) {
    p = next();
  }
  struct Case {
    float x, y, w, h, s, t;
  };
  const Case cases[] = {
      {3, 5, 16, 16, 1, 1},        {3.25f, 5.5f, 16, 16, 1, 1},    {3.5f, 5.75f, 16, 16, 1, 1},
      {-7.5f, -3, 16, 16, 1, 1},   {55, 40, 16, 16, 1, 1},         {0.4f, 0.6f, 16, 16, 1, 1},
      {2, 2, 40, 30, 2.5f, 1.75f}, {1.5f, 3.5f, 7, 9, 0.4f, 0.6f}, {10, 10, 16, 16, -1, 1},
  };
  for (const uint32_t address : {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP}) {
    for (const bool scissor : {false, true}) {
      for (const uint32_t diffuse : {0xFFFFFFFFu, 0x80808080u}) {
        for (const Case &c : cases) {
          std::vector<uint32_t> written[2];
          for (const bool slow : {true, false}) {
            std::copy(background.begin(), background.end(), _device->get_back_buffer()->data());
            _device->set_render_state(D3DRS_SCISSORTESTENABLE, scissor ? 1 : 0);
            _device->set_scissor_rect(D3DRECT{5, 7, 31, 29});
            _device->set_reference_paths(slow);
            draw_texture(t, c.x, c.y, c.w, c.h, c.s, c.t, D3DTEXF_POINT, address);
            if (diffuse != 0xFFFFFFFFu) {
              const float x0 = c.x - 0.5f, y0 = c.y - 0.5f, x1 = c.x + c.w - 0.5f, y1 = c.y + c.h - 0.5f;
              const TV v[4] = {{x0, y0, 0, 1, diffuse, 0, 0},
                               {x1, y0, 0, 1, diffuse, c.s, 0},
                               {x1, y1, 0, 1, diffuse, c.s, c.t},
                               {x0, y1, 0, 1, diffuse, 0, c.t}};
              _device->draw_primitive_up(D3DPT_TRIANGLEFAN, 2, v, sizeof(TV));
            }
            const Surface &b = *_device->get_back_buffer();
            written[slow ? 0 : 1].assign(b.data(), b.data() + 64 * 48);
          }
          const bool inside_scissor = c.x < 31 && c.y < 29;
          if (!scissor || inside_scissor) {
            EXPECT_TRUE(background != written[1]) << "nothing drawn at " << c.x << "," << c.y;
          }
          for (size_t i = 0; i < written[0].size(); ++i) {
            ASSERT_EQ(written[0][i], written[1][i])
                << "pixel " << i % 64 << "," << i / 64 << " quad at " << c.x << "," << c.y << " address " << address
                << " scissor " << scissor << " diffuse " << diffuse;
          }
        }
      }
    }
  }
  // Rotated, the same quads go through the triangles.
  for (const bool scissor : {false, true}) {
    for (const float angle : {0.5236f, -0.3f, 1.2f, 2.5f}) {
      for (const float shift : {0.0f, 0.3f, 0.5f}) {
        std::vector<uint32_t> written[2];
        for (const bool slow : {true, false}) {
          std::copy(background.begin(), background.end(), _device->get_back_buffer()->data());
          _device->set_render_state(D3DRS_SCISSORTESTENABLE, scissor ? 1 : 0);
          _device->set_reference_paths(slow);
          const float c = std::cos(angle), s = std::sin(angle);
          const auto corner = [&](float x, float y, float u, float v) {
            return TV{20 + shift + x * c - y * s, 12 + shift + x * s + y * c, 0, 1, 0xFFFFFFFFu, u, v};
          };
          const TV v[4] = {corner(0, 0, 0, 0), corner(24, 0, 1.5f, 0), corner(24, 24, 1.5f, 1.5f),
                           corner(0, 24, 0, 1.5f)};
          _device->set_sampler_state(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
          _device->draw_primitive_up(D3DPT_TRIANGLEFAN, 2, v, sizeof(TV));
          const Surface &b = *_device->get_back_buffer();
          written[slow ? 0 : 1].assign(b.data(), b.data() + 64 * 48);
        }
        EXPECT_TRUE(background != written[1]) << "nothing drawn at angle " << angle;
        EXPECT_TRUE(written[0] == written[1]) << "angle " << angle << " shift " << shift << " scissor " << scissor;
      }
    }
  }
  _device->release_texture(t);
}

TEST_F(SoftDevice, AnyTriangleWritesWhatThePerPixelPathWrites) {
  uint32_t seed = 777;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  const auto coord = [&next](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(next() >> 8) / 16777216.0f;
  };
  std::vector<uint32_t> pixels(8 * 8);
  for (uint32_t &p : pixels) {
    p = next();
  }
  Texture *t = make_texture(8, 8, pixels);
  std::vector<uint32_t> background(64 * 48);
  for (uint32_t &p : background) {
    p = next();
  }
  for (int i = 0; i < 300; ++i) {
    TV v[3];
    for (TV &p : v) {
      // Some corners on whole or half pixels, so centres fall on edges.
      const int snap = static_cast<int>(next() % 3);
      p.x = coord(-10, 74);
      p.y = coord(-10, 58);
      if (snap > 0) {
        p.x = std::round(p.x * 2) / 2;
        p.y = std::round(p.y * 2) / 2;
      }
      p.z = 0;
      p.rhw = 1;
      p.color = i % 2 == 0 ? 0xFFFFFFFFu : next();
      p.u = coord(-2, 2);
      p.v = coord(-2, 2);
    }
    std::vector<uint32_t> written[2];
    for (const bool slow : {true, false}) {
      std::copy(background.begin(), background.end(), _device->get_back_buffer()->data());
      _device->set_reference_paths(slow);
      draw_texture(t, 0, 0, 0, 0, 1, 1, i % 3 == 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT,
                   i % 4 < 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
      _device->set_render_state(D3DRS_SCISSORTESTENABLE, i % 5 == 0 ? 1 : 0);
      _device->set_scissor_rect(D3DRECT{5, 7, 31, 29});
      _device->draw_primitive_up(D3DPT_TRIANGLEFAN, 1, v, sizeof(TV));
      const Surface &b = *_device->get_back_buffer();
      written[slow ? 0 : 1].assign(b.data(), b.data() + 64 * 48);
    }
    ASSERT_TRUE(written[0] == written[1]) << "triangle " << i;
  }
  _device->release_texture(t);
}

TEST_F(SoftDevice, ARotatedQuadWritesWhatThePerPixelPathWrites) {
  uint32_t seed = 4242;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  std::vector<uint32_t> pixels(16 * 12);
  for (uint32_t &p : pixels) {
    p = next();
  }
  pixels[0] = 0xFF000000u;
  pixels[1] = 0x00FFFFFFu;
  Texture *t = make_texture(16, 12, pixels);
  std::vector<uint32_t> background(64 * 48);
  for (uint32_t &p : background) {
    p = next();
  }
  enum Look { WHITE, TINTED, SHADED, UNTEXTURED };
  struct Blend {
    uint32_t src, dst, op;
  };
  const Blend blends[] = {{D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
                          {D3DBLEND_DESTCOLOR, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
                          {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_MAX}};
  // Turns as (cos, sin), some exact so that pixel centres fall on edges, the
  // last also scaled.
  std::vector<std::pair<float, float>> turns = {{0, 1}, {-1, 0}, {0, -1}, {0.75f, 0.75f}};
  for (const float angle : {0.5236f, -0.5236f, 0.01f, 0.7854f, 1.2f, 2.5f, 3.1416f, -2.0f}) {
    turns.emplace_back(std::cos(angle), std::sin(angle));
  }
  int case_cnt = 0;
  for (const auto &[c, s] : turns) {
    for (const float shift : {0.0f, 0.5f, 0.37f}) {
      for (const uint32_t filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        for (const uint32_t address : {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP}) {
          for (const bool scissor : {false, true}) {
            for (const Look look : {WHITE, TINTED, SHADED, UNTEXTURED}) {
              const Blend &blend = blends[case_cnt++ % 3];
              std::vector<uint32_t> written[2];
              for (const bool slow : {true, false}) {
                std::copy(background.begin(), background.end(), _device->get_back_buffer()->data());
                _device->set_reference_paths(slow);
                draw_texture(t, 0, 0, 0, 0, 1, 1, filter, address);
                _device->set_render_state(D3DRS_SRCBLEND, blend.src);
                _device->set_render_state(D3DRS_DESTBLEND, blend.dst);
                _device->set_render_state(D3DRS_BLENDOP, blend.op);
                _device->set_render_state(D3DRS_SCISSORTESTENABLE, scissor ? 1 : 0);
                _device->set_scissor_rect(D3DRECT{9, 6, 40, 33});
                const auto corner = [&](float x, float y, float u, float v, uint32_t color) {
                  return TV{30 + shift + x * c - y * s, 22 + shift + x * s + y * c, 0, 1, color, u, v};
                };
                const uint32_t tint = look == TINTED ? 0xC0806040u : 0xFFFFFFFFu;
                const bool shaded = look == SHADED || look == UNTEXTURED;
                // Half sides 13 by 10 around the centre; texture coordinates
                // beyond 1 so wrap and clamp differ.
                const TV v[4] = {corner(-13, -10, -0.25f, -0.5f, shaded ? 0xFF2040E0u : tint),
                                 corner(13, -10, 1.75f, -0.5f, shaded ? 0x80FF0000u : tint),
                                 corner(13, 10, 1.75f, 1.25f, shaded ? 0x4000FF40u : tint),
                                 corner(-13, 10, -0.25f, 1.25f, shaded ? 0xFFFFFFFFu : tint)};
                if (look == UNTEXTURED) {
                  const CV cv[4] = {{v[0].x, v[0].y, 0, 1, v[0].color},
                                    {v[1].x, v[1].y, 0, 1, v[1].color},
                                    {v[2].x, v[2].y, 0, 1, v[2].color},
                                    {v[3].x, v[3].y, 0, 1, v[3].color}};
                  _device->set_fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
                  _device->draw_primitive_up(D3DPT_TRIANGLEFAN, 2, cv, sizeof(CV));
                } else {
                  _device->draw_primitive_up(D3DPT_TRIANGLEFAN, 2, v, sizeof(TV));
                }
                const Surface &b = *_device->get_back_buffer();
                written[slow ? 0 : 1].assign(b.data(), b.data() + 64 * 48);
              }
              const long changed = std::inner_product(
                  background.begin(), background.end(), written[1].begin(), 0L, std::plus<>(),
                  [](uint32_t before, uint32_t after) { return before != after ? 1L : 0L; });
              EXPECT_GT(changed, scissor ? 50 : 150) << "turn " << c << "," << s;
              for (size_t i = 0; i < written[0].size(); ++i) {
                ASSERT_EQ(written[0][i], written[1][i])
                    << "pixel " << i % 64 << "," << i / 64 << " turn " << c << "," << s << " shift " << shift << " filter "
                    << filter << " address " << address << " scissor " << scissor << " look " << look;
              }
            }
          }
        }
      }
    }
  }
  _device->release_texture(t);
}

TEST_F(SoftDevice, ATurnedQuadWithUnboundedTextureCoordinatesWritesWhatThePerPixelPathWrites) {
  std::vector<uint32_t> pixels(4 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = 0x80000000u | static_cast<uint32_t>(i * 0x00101010u);
  }
  Texture *t = make_texture(4, 4, pixels);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Texture coordinates at the corners, as they come.
  const float corners[][4] = {{nan, 0, 1, 0},         {inf, inf, inf, inf},   {-inf, 0, inf, 1},
                              {1e30f, -1e30f, 0, 1},  {3e38f, 3e38f, -3e38f, 0}, {1e9f, 1e9f + 64, 1e9f, 1e9f},
                              {-0.0f, -1e-30f, 1, 1}, {0.999999f, 1.0f, 1.000001f, 1.0f}};
  for (const float(&u)[4] : corners) {
    for (const uint32_t filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
      for (const uint32_t address : {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP}) {
        std::vector<uint32_t> written[2];
        for (const bool slow : {true, false}) {
          _device->clear(D3DCLEAR_TARGET, 0xFF204060u, 0, 0);
          _device->set_reference_paths(slow);
          draw_texture(t, 0, 0, 0, 0, 1, 1, filter, address);
          const float c = 0.8f, s = 0.6f;
          const auto corner = [&](float x, float y, float tu, float tv) {
            return TV{30 + x * c - y * s, 22 + x * s + y * c, 0, 1, 0xFFFFFFFFu, tu, tv};
          };
          const TV v[4] = {corner(-12, -9, u[0], u[3]), corner(12, -9, u[1], u[2]), corner(12, 9, u[2], u[1]),
                           corner(-12, 9, u[3], u[0])};
          _device->draw_primitive_up(D3DPT_TRIANGLEFAN, 2, v, sizeof(TV));
          const Surface &b = *_device->get_back_buffer();
          written[slow ? 0 : 1].assign(b.data(), b.data() + 64 * 48);
        }
        EXPECT_NE(64 * 48, std::count(written[1].begin(), written[1].end(), 0xFF204060u)) << u[0];
        EXPECT_TRUE(written[0] == written[1]) << "corners " << u[0] << "," << u[1] << "," << u[2] << "," << u[3]
                                              << " filter " << filter << " address " << address;
      }
    }
  }
  _device->release_texture(t);
}

TEST_F(SoftDevice, AWideTurnedQuadWritesWhatThePerPixelPathWrites) {
  // Rows far longer than the device works on at once, and more of them.
  MemoryPresenter window(400, 300);
  kiv::zarn::SoftDevice device(&_system, window, D3DPRESENT_PARAMETERS());
  uint32_t seed = 31337;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  std::vector<uint32_t> pixels(32 * 32);
  for (uint32_t &p : pixels) {
    p = next() | 0x80000000u;
  }
  Texture *t = nullptr;
  ASSERT_EQ(D3D_OK, device.create_texture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t));
  D3DLOCKED_RECT locked;
  t->lock_rect(0, locked);
  std::copy(pixels.begin(), pixels.end(), static_cast<uint32_t *>(locked.pBits));
  t->unlock_rect(0);
  device.set_render_state(D3DRS_ALPHABLENDENABLE, 1);
  device.set_render_state(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device.set_render_state(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device.set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device.set_texture_stage_state(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device.set_texture_stage_state(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device.set_texture_stage_state(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device.set_texture_stage_state(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device.set_texture_stage_state(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device.set_texture(0, t);
  device.set_fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  for (const float angle : {0.1f, 0.5236f, -1.0f}) {
    for (const uint32_t filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
      for (const uint32_t address : {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP}) {
        for (const uint32_t diffuse : {0xFFFFFFFFu, 0xC0A08060u}) {
          std::vector<uint32_t> written[2];
          for (const bool slow : {true, false}) {
            device.clear(D3DCLEAR_TARGET, 0xFF336699u, 0, 0);
            device.set_reference_paths(slow);
            device.set_sampler_state(0, D3DSAMP_MINFILTER, filter);
            device.set_sampler_state(0, D3DSAMP_MAGFILTER, filter);
            device.set_sampler_state(0, D3DSAMP_ADDRESSU, address);
            device.set_sampler_state(0, D3DSAMP_ADDRESSV, address);
            const float c = std::cos(angle), s = std::sin(angle);
            const auto corner = [&](float x, float y, float u, float v) {
              return TV{200 + x * c - y * s, 150 + x * s + y * c, 0, 1, diffuse, u, v};
            };
            const TV v[4] = {corner(-190, -80, -0.2f, -0.1f), corner(190, -80, 2.3f, -0.1f),
                             corner(190, 80, 2.3f, 1.7f), corner(-190, 80, -0.2f, 1.7f)};
            device.draw_primitive_up(D3DPT_TRIANGLEFAN, 2, v, sizeof(TV));
            const Surface &b = *device.get_back_buffer();
            written[slow ? 0 : 1].assign(b.data(), b.data() + 400 * 300);
          }
          EXPECT_LT(std::count(written[1].begin(), written[1].end(), 0xFF336699u), 400 * 300 - 30000);
          EXPECT_TRUE(written[0] == written[1])
              << "angle " << angle << " filter " << filter << " address " << address << " diffuse " << diffuse;
        }
      }
    }
  }
  device.release_texture(t);
}

TEST_F(SoftDevice, ATurnedQuadReadingItsOwnTargetWritesWhatThePerPixelPathWrites) {
  Texture *t = nullptr;
  ASSERT_EQ(D3D_OK, _device->create_texture(40, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, t));
  for (const uint32_t filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
    for (const uint32_t address : {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP}) {
      std::vector<uint32_t> written[2];
      for (const bool slow : {true, false}) {
        _device->set_reference_paths(slow);
        _device->set_render_target(0, t->get_surface_level(0));
        _device->set_texture(0, nullptr);
        _device->set_render_state(D3DRS_SRCBLEND, D3DBLEND_ONE);
        _device->set_render_state(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        _device->set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        _device->set_texture_stage_state(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        _device->set_texture_stage_state(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        _device->set_texture_stage_state(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        for (int i = 0; i < 8; ++i) {
          fill_rect(static_cast<float>(i * 5), 0, 5, 32, 0x80000000u | static_cast<uint32_t>(i * 0x00201008u));
        }
        _device->set_render_state(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // Each row reads texels the rows above it have just written.
        draw_texture(t, 0, 0, 0, 0, 1, 1, filter, address);
        const float c = 0.9f, s = 0.43589f;
        const auto corner = [&](float x, float y, float u, float v) {
          return TV{20 + x * c - y * s, 16 + x * s + y * c, 0, 1, 0xFFFFFFFFu, u, v};
        };
        const TV v[4] = {corner(-15, -12, 0.1f, -0.3f), corner(15, -12, 0.9f, -0.3f), corner(15, 12, 0.9f, 0.5f),
                         corner(-15, 12, 0.1f, 0.5f)};
        _device->draw_primitive_up(D3DPT_TRIANGLEFAN, 2, v, sizeof(TV));
        const Surface &b = *t->get_surface_level(0);
        written[slow ? 0 : 1].assign(b.data(), b.data() + 40 * 32);
      }
      EXPECT_TRUE(written[0] == written[1]) << "filter " << filter << " address " << address;
    }
  }
  _device->set_render_target(0, _device->get_back_buffer());
  _device->release_texture(t);
}

TEST_F(SoftDevice, AnyUntexturedTriangleWritesWhatThePerPixelPathWrites) {
  uint32_t seed = 99;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  const auto coord = [&next](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(next() >> 8) / 16777216.0f;
  };
  std::vector<uint32_t> background(64 * 48);
  for (uint32_t &p : background) {
    p = next();
  }
  _device->set_fvf(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  _device->set_scissor_rect(D3DRECT{5, 7, 31, 29});
  for (int i = 0; i < 300; ++i) {
    CV v[3];
    for (CV &p : v) {
      // Thin slivers too: corners close together on one axis.
      p.x = coord(-10, 74);
      p.y = i % 7 == 0 ? v[0].y + coord(-0.5f, 0.5f) : coord(-10, 58);
      if (next() % 3 == 0) {
        p.x = std::round(p.x * 2) / 2;
        p.y = std::round(p.y * 2) / 2;
      }
      p.z = 0;
      p.rhw = 1;
      p.color = i % 2 == 0 ? 0x80402010u : next();
    }
    std::vector<uint32_t> written[2];
    for (const bool slow : {true, false}) {
      std::copy(background.begin(), background.end(), _device->get_back_buffer()->data());
      _device->set_reference_paths(slow);
      _device->set_render_state(D3DRS_SCISSORTESTENABLE, i % 5 == 0 ? 1 : 0);
      _device->draw_primitive_up(D3DPT_TRIANGLEFAN, 1, v, sizeof(CV));
      const Surface &b = *_device->get_back_buffer();
      written[slow ? 0 : 1].assign(b.data(), b.data() + 64 * 48);
    }
    ASSERT_TRUE(written[0] == written[1]) << "triangle " << i;
  }
}

struct BlendCase {
  uint32_t src_blend, dst_blend, op;
  uint32_t src, dst, expected;
};

TEST_F(SoftDevice, BlendModesFollowTheirEquationsWithRoundedProducts) {
  // (source factor, destination factor, operation): the GUI's seven modes.
  const BlendCase cases[] = {
      // NORMAL s + d (1 - sa)
      {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0x80402010u, 0xFF808080u, 0xFF806050u},
      // MULTIPLY s d + d (1 - sa)
      {D3DBLEND_DESTCOLOR, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0xFF808080u, 0xFF40C0FFu, 0xFF206080u},
      // SCREEN s (1 - d) + d
      {D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xFF808080u, 0xFF40C0FFu, 0xFFA0E0FFu},
      // REPLACE s
      {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x40102030u, 0xFFFFFFFFu, 0x40102030u},
      // ADD s + d, saturating
      {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0x80C01020u, 0x80808080u, 0xFFFF90A0u},
      // MAX and MIN ignore the factors
      {D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MAX, 0x80C01020u, 0x40208090u, 0x80C08090u},
      {D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MIN, 0x80C01020u, 0x40208090u, 0x40201020u},
  };
  for (const BlendCase &c : cases) {
    _device->set_render_state(D3DRS_SRCBLEND, D3DBLEND_ONE);
    _device->set_render_state(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    _device->set_render_state(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    fill_rect(0, 0, 1, 1, c.dst);
    _device->set_render_state(D3DRS_SRCBLEND, c.src_blend);
    _device->set_render_state(D3DRS_DESTBLEND, c.dst_blend);
    _device->set_render_state(D3DRS_BLENDOP, c.op);
    fill_rect(0, 0, 1, 1, c.src);
    EXPECT_EQ(c.expected, at(0, 0)) << std::hex << c.src << " over " << c.dst;
  }
}

TEST_F(SoftDevice, TexturesBeyondTheMaximumOrOfSizeZeroAreRefused) {
  Texture *t = reinterpret_cast<Texture *>(1);
  EXPECT_NE(D3D_OK, _device->create_texture(16385, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t));
  EXPECT_EQ(nullptr, t);
  EXPECT_NE(D3D_OK, _device->create_texture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t));
  EXPECT_EQ(0, _device->get_live_texture_cnt());
}

TEST_F(SoftDevice, ALostDevicePresentsNothingAndResetsOnlyWithoutDefaultPoolTextures) {
  EXPECT_EQ(D3D_OK, _device->present());
  EXPECT_EQ(1, _window.get_present_cnt());
  _device->simulate_device_lost(2);
  EXPECT_EQ(D3DERR_DEVICELOST, _device->present());
  EXPECT_EQ(1, _window.get_present_cnt());
  EXPECT_EQ(D3DERR_DEVICELOST, _device->test_cooperative_level());
  EXPECT_EQ(D3DERR_DEVICELOST, _device->test_cooperative_level());
  EXPECT_EQ(D3DERR_DEVICENOTRESET, _device->test_cooperative_level());
  Texture *target = nullptr;
  ASSERT_EQ(D3D_OK, _device->create_texture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            target));
  D3DPRESENT_PARAMETERS params;
  EXPECT_EQ(D3DERR_INVALIDCALL, _device->reset(params));
  EXPECT_TRUE(_device->is_lost());
  _device->release_texture(target);
  EXPECT_EQ(D3D_OK, _device->reset(params));
  EXPECT_EQ(D3D_OK, _device->test_cooperative_level());
  EXPECT_EQ(D3D_OK, _device->present());
  EXPECT_EQ(2, _window.get_present_cnt());
}

TEST_F(SoftDevice, ThePresenterKeepsTheLastFrame) {
  fill_rect(3, 4, 1, 1, 0xFF123456u);
  _device->present();
  EXPECT_EQ(0xFF123456u, _window.get_frame_pixel(3, 4));
  EXPECT_EQ(0xFFFFFFFFu, _window.get_frame_pixel(4, 4));
}

TEST_F(SoftDevice, AReleasedRenderTargetIsNoLongerDrawnInto) {
  Texture *target = nullptr;
  ASSERT_EQ(D3D_OK, _device->create_texture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            target));
  _device->set_render_target(0, target->get_surface_level(0));
  _device->release_texture(target);
  fill_rect(0, 0, 4, 4, 0xFF000000u);
  EXPECT_EQ(64 * 48, count(0xFFFFFFFFu));
}

TEST(RecordingDevice, RecordsEachCallAndKeepsItsCaps) {
  D3DCAPS9 caps;
  caps.AdapterOrdinal = 1;
  caps.MaxTextureWidth = 8;
  caps.MaxTextureHeight = 8;
  RecordingSystem system(caps);
  MemoryPresenter window(16, 16);
  std::unique_ptr<RenderDevice> device;
  D3DPRESENT_PARAMETERS params;
  ASSERT_EQ(D3D_OK, system.create_device(0, window, 0x50, params, device));
  RecordingDevice &rec = *system.get_last_device();
  D3DCAPS9 read;
  device->get_device_caps(read);
  EXPECT_EQ(1u, read.AdapterOrdinal);
  device->set_render_state(D3DRS_BLENDOP, D3DBLENDOP_MAX);
  Texture *t = nullptr;
  EXPECT_NE(D3D_OK, device->create_texture(16, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t));
  ASSERT_EQ(2u, rec.calls().size());
  EXPECT_EQ("SetRenderState", rec.calls()[0]._op);
  EXPECT_EQ(static_cast<uint32_t>(D3DRS_BLENDOP), rec.calls()[0]._a);
  EXPECT_EQ(static_cast<uint32_t>(D3DBLENDOP_MAX), rec.calls()[0]._b);
  EXPECT_EQ(1, rec.count("CreateTexture"));
}

TEST(RecordingDevice, ASystemCanRefuseCreationAndResets) {
  RecordingSystem system{D3DCAPS9()};
  MemoryPresenter window(16, 16);
  std::unique_ptr<RenderDevice> device;
  D3DPRESENT_PARAMETERS params;
  system.set_create_result(D3DERR_NOTAVAILABLE);
  EXPECT_EQ(D3DERR_NOTAVAILABLE, system.create_device(0, window, 0x50, params, device));
  EXPECT_EQ(nullptr, device);
  system.set_create_result(D3D_OK);
  system.set_refuse_reset(true);
  ASSERT_EQ(D3D_OK, system.create_device(0, window, 0x20, params, device));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->reset(params));
  EXPECT_EQ((std::vector<uint32_t>{0x50, 0x20}), system.get_create_flags());
}

} // namespace
} // namespace kiv::zarn
