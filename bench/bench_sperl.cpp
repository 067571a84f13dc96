// The plug-in editor's drawing. (1) split_redraw of an 800 x 600 zone over an
// opaque 32-bit background, next to a memcpy of the same pixel bytes in the
// same run; the aim is within 3 times. (2) Each picture kind blitted into a
// 128 x 128 tile, next to the opaque 32-bit blit; the alpha kinds' aim is
// within 4 times. Each benchmark checks the pixels it drew and fails the run
// when they are wrong.

#include "sperl/BackgroundItem.h"
#include "sperl/PicDataFactory.h"
#include "sperl/PicDataInterface.h"
#include "sperl/Picture.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/WindowInterface.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using sperl::Coord2D;
using sperl::Rect;

constexpr int W = 800;
constexpr int H = 600;
constexpr int TILE = 128;

class TileBuffer : public sperl::RenderingBufferInterface {
public:
  TileBuffer() : sperl::RenderingBufferInterface(Coord2D(TILE, TILE)), _pixels(TILE * TILE * 4) {}
  std::uint8_t *get_data_ptr() override { return _pixels.data(); }
  // Stands for the copy to the window: the screen image keeps every tile.
  void blit(const Coord2D &dest, const Coord2D &size) override {
    for (int y = 0; y < size._y; ++y) {
      std::memcpy(&_screen[(static_cast<std::size_t>(dest._y + y) * W + dest._x) * 4], &_pixels[y * TILE * 4],
                  static_cast<std::size_t>(size._x) * 4);
    }
  }
  std::vector<std::uint8_t> _pixels;
  std::vector<std::uint8_t> _screen = std::vector<std::uint8_t>(static_cast<std::size_t>(W) * H * 4);
};

class BenchWindow : public sperl::WindowInterface {
public:
  BenchWindow() : sperl::WindowInterface(Coord2D(W, H)) {}
  int send_message(sperl::MessageInterface &) override { return 0; }

protected:
  int do_open(void *) override { return 0; }
  void do_close() override {}
};

void put32(std::vector<std::uint8_t> &bytes, std::size_t pos, std::int32_t v) {
  std::memcpy(&bytes[pos], &v, 4);
}

// An APIC resource of the kind; pixel (x, y) has blue x, green y.
std::vector<std::uint8_t> make_apic(int kind, int bits, int w, int h) {
  const int palette_count = bits == 8 ? 256 : 0;
  const int pixel_bytes = bits == 24 ? 4 : (kind == 1 ? 2 : 1);
  std::vector<std::uint8_t> bytes(36 + palette_count * 4 + static_cast<std::size_t>(w) * h * pixel_bytes);
  const std::int32_t header[9] = {-1, 36, kind, bits, w, h, palette_count, 36 + palette_count * 4, 36};
  for (int i = 0; i < 9; ++i) {
    put32(bytes, static_cast<std::size_t>(i) * 4, header[i]);
  }
  for (int i = 0; i < palette_count; ++i) {
    bytes[36 + i * 4] = static_cast<std::uint8_t>(i);
    bytes[36 + i * 4 + 3] = 255;
  }
  std::uint8_t *pix = bytes.data() + 36 + palette_count * 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, pix += pixel_bytes) {
      if (bits == 24) {
        pix[0] = static_cast<std::uint8_t>(x);
        pix[1] = static_cast<std::uint8_t>(y);
        pix[2] = 7;
        pix[3] = kind == 1 ? static_cast<std::uint8_t>((x * 7) % 256) : 255;
      } else {
        pix[0] = static_cast<std::uint8_t>(x);
        if (kind == 1) {
          pix[1] = static_cast<std::uint8_t>((x * 7) % 256);
        }
      }
    }
  }
  return bytes;
}

void BM_sperl_split_redraw_800x600(benchmark::State &state) {
  const auto bytes = make_apic(0, 24, W, H);
  std::unique_ptr<sperl::PicDataInterface> data(sperl::PicDataFactory::create_from_bytes(bytes.data(), bytes.size()));
  sperl::Picture pic;
  pic.set_data(*data);
  sperl::BackgroundItem background;
  background.set_picture(pic);
  background.refresh_coord(Coord2D(0, 0));
  TileBuffer buffer;
  BenchWindow window;
  window.set_rd_buf(&buffer);
  window.set_background_root(background);
  for (auto _ : state) {
    window.split_redraw(Rect(0, 0, W, H));
    benchmark::ClobberMemory();
  }
  // The screen is the picture.
  if (std::memcmp(buffer._screen.data(), bytes.data() + 36, buffer._screen.size()) != 0) {
    state.SkipWithError("the redrawn screen differs from the background");
  }
  state.SetBytesProcessed(state.iterations() * W * H * 4);
}

void BM_sperl_memcpy_800x600(benchmark::State &state) {
  std::vector<std::uint8_t> src(static_cast<std::size_t>(W) * H * 4, 3);
  std::vector<std::uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  if (dst != src) {
    state.SkipWithError("memcpy copied something else");
  }
  state.SetBytesProcessed(state.iterations() * W * H * 4);
}

void blit_kind(benchmark::State &state, int kind, int bits) {
  const auto bytes = make_apic(kind, bits, TILE, TILE);
  std::unique_ptr<sperl::PicDataInterface> data(sperl::PicDataFactory::create_from_bytes(bytes.data(), bytes.size()));
  if (data == nullptr) {
    state.SkipWithError("no picture");
    return;
  }
  TileBuffer buffer;
  for (auto _ : state) {
    std::memset(buffer._pixels.data(), 0, buffer._pixels.size());
    data->blit(Rect(0, 0, TILE, TILE), buffer, Rect(0, 0, TILE, TILE));
    benchmark::ClobberMemory();
  }
  // Pixel (100, 0) has blue 100; the alpha kinds blend it over 0.
  const int a = kind == 1 ? (100 * 7) % 256 : 255;
  const int expected = kind == 1 ? (100 * a) >> 8 : 100;
  if (buffer._pixels[100 * 4] != expected) {
    state.SkipWithError("the blit drew another colour");
  }
  state.SetItemsProcessed(state.iterations() * TILE * TILE);
}

void BM_sperl_blit_opaque32(benchmark::State &state) { blit_kind(state, 0, 24); }
void BM_sperl_blit_opaque8(benchmark::State &state) { blit_kind(state, 0, 8); }
void BM_sperl_blit_alpha32(benchmark::State &state) { blit_kind(state, 1, 24); }
void BM_sperl_blit_alpha8(benchmark::State &state) { blit_kind(state, 1, 8); }

} // namespace

BENCHMARK(BM_sperl_split_redraw_800x600);
BENCHMARK(BM_sperl_memcpy_800x600);
BENCHMARK(BM_sperl_blit_opaque32);
BENCHMARK(BM_sperl_blit_opaque8);
BENCHMARK(BM_sperl_blit_alpha32);
BENCHMARK(BM_sperl_blit_alpha8);
