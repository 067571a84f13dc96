// The soft render device beside its peers in the same run:
// - an opaque 1920 x 1080 fill through the engine next to std::fill of the
//   same surface (target: within 1.5x);
// - 10,000 blended 16 x 16 textured quads drawn 1:1 through a view's context
//   next to BitmapContext::draw of the same bitmaps (target: within 1.2x);
// - the same quads rotated by 30 degrees next to the axis-aligned ones
//   (target: within 3x).
// Every run checks its output.

#include "kiv/zarn/BitmapContext.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/Direct3d.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/render/SoftDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using kiv::zarn::Bitmap;
using kiv::zarn::Color;
using kiv::zarn::PixArgbLE;
using kiv::zarw::Point;
using kiv::zarw::Quad;
using kiv::zarw::Rect;
using kiv::zarw::Size;

constexpr unsigned int W = 1920;
constexpr unsigned int H = 1080;
constexpr int QUADS = 10000;

// A view on the soft device.
struct View {
  View() : window(W, H) {
    kiv::zarn::Direct3d::use_instance().create();
    engine = std::make_unique<kiv::zarn::DirectXEngine>(window);
    context = std::make_unique<kiv::zarn::DirectXContext>(*engine);
    context->set_context_size(Size(W, H));
    context->set_clip_rect(Rect(0, 0, W, H));
  }
  ~View() {
    context.reset();
    engine.reset();
    kiv::zarn::Direct3d::use_instance().release();
  }
  uint32_t at(unsigned int x, unsigned int y) {
    return static_cast<kiv::zarn::SoftDevice &>(*engine->get_d3d_device()).get_back_buffer()->at(x, y);
  }

  kiv::zarn::MemoryPresenter window;
  std::unique_ptr<kiv::zarn::DirectXEngine> engine;
  std::unique_ptr<kiv::zarn::DirectXContext> context;
};

// Half-transparent premultiplied 16 x 16 tile.
Bitmap make_tile() {
  Bitmap b;
  b.resize(16, 16);
  for (unsigned int y = 0; y < 16; ++y) {
    for (unsigned int x = 0; x < 16; ++x) {
      b(x, y) = PixArgbLE(128, static_cast<int>(x * 8), static_cast<int>(y * 8), 64);
    }
  }
  return b;
}

Point tile_pos(int i) {
  return Point(static_cast<float>((i * 16) % (W - 16)), static_cast<float>(((i * 16) / (W - 16) * 16) % (H - 16)));
}

void RenderFill_SoftOpaque(benchmark::State &state) {
  View view;
  view.context->set_fill_color(Color(1.0f, 0.2f, 0.4f, 0.6f));
  for (auto _ : state) {
    view.context->fill(Rect(0, 0, W, H));
  }
  const uint32_t expected = kiv::zarn::to_device_color(Color(1.0f, 0.2f, 0.4f, 0.6f));
  if (view.at(0, 0) != expected || view.at(W - 1, H - 1) != expected) {
    state.SkipWithError("fill pixels are wrong");
  }
}
BENCHMARK(RenderFill_SoftOpaque)->Unit(benchmark::kMicrosecond);

void RenderFill_StdFill(benchmark::State &state) {
  std::vector<uint32_t> surface(static_cast<size_t>(W) * H);
  for (auto _ : state) {
    std::fill(surface.begin(), surface.end(), 0xFF336699u);
    benchmark::DoNotOptimize(surface.data());
  }
  if (surface.back() != 0xFF336699u) {
    state.SkipWithError("fill pixels are wrong");
  }
}
BENCHMARK(RenderFill_StdFill)->Unit(benchmark::kMicrosecond);

void RenderQuads_SoftAxisAligned(benchmark::State &state) {
  View view;
  const Bitmap tile = make_tile();
  const kiv::zarn::Image image(*view.context, tile, kiv::zarn::SprungMode_DISTEND, kiv::zarn::SprungMode_DISTEND,
                               kiv::zarn::FilterMode_NEAREST);
  for (auto _ : state) {
    for (int i = 0; i < QUADS; ++i) {
      view.context->draw(image, tile_pos(i));
    }
  }
  if (image.empty() || (view.at(0, 0) >> 24) < 128) {
    state.SkipWithError("quad pixels are wrong");
  }
}
BENCHMARK(RenderQuads_SoftAxisAligned)->Unit(benchmark::kMillisecond);

void RenderQuads_BitmapContext(benchmark::State &state) {
  Bitmap target;
  target.resize(W, H);
  kiv::zarn::BitmapContext context(target);
  const Bitmap tile = make_tile();
  for (auto _ : state) {
    for (int i = 0; i < QUADS; ++i) {
      context.draw(tile, tile_pos(i));
    }
  }
  if (target(0, 0)._a < 128) {
    state.SkipWithError("quad pixels are wrong");
  }
}
BENCHMARK(RenderQuads_BitmapContext)->Unit(benchmark::kMillisecond);

void RenderQuads_SoftRotated30(benchmark::State &state) {
  View view;
  const Bitmap tile = make_tile();
  const kiv::zarn::Image image(*view.context, tile, kiv::zarn::SprungMode_DISTEND, kiv::zarn::SprungMode_DISTEND,
                               kiv::zarn::FilterMode_NEAREST);
  const float c = std::cos(3.14159265f / 6);
  const float s = std::sin(3.14159265f / 6);
  const auto corner = [&](const Point &o, float x, float y) { return Point(o._x + x * c - y * s, o._y + x * s + y * c); };
  const Quad src = kiv::zarn::make_quad(image);
  for (auto _ : state) {
    for (int i = 0; i < QUADS; ++i) {
      const Point o = tile_pos(i) + Point(8, 0);
      view.context->draw(image, Quad(corner(o, 0, 0), corner(o, 16, 0), corner(o, 16, 16), corner(o, 0, 16)), src);
    }
  }
  if (image.empty() || (view.at(16, 8) >> 24) < 128) {
    state.SkipWithError("quad pixels are wrong");
  }
}
BENCHMARK(RenderQuads_SoftRotated30)->Unit(benchmark::kMillisecond);

} // namespace
