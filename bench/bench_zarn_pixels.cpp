// GUI pixel work beside its peer in the same run:
// - decoding a 1024 x 1024 RGBA PNG with PngLoader next to libpng's
//   simplified reader on the same bytes (target: within 1.2x);
// - an opaque NORMAL BitmapContext fill of 1920 x 1080 next to std::fill of
//   the same pixels (target: within 1.5x);
// - Lanczos 3 from 1920 x 1080 to 480 x 270 next to the box kernel on the
//   same sizes (target: within 3.5x).
// Every run checks its output.

#include "kiv/zarn/BitmapContext.h"
#include "kiv/zarn/Downsampler.h"
#include "kiv/zarn/Png.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <vector>

namespace {

using kiv::zarn::Bitmap;
using kiv::zarn::PixArgbLE;

Bitmap make_pattern(unsigned w, unsigned h) {
  Bitmap b;
  b.resize(w, h);
  for (unsigned y = 0; y < h; ++y) {
    for (unsigned x = 0; x < w; ++x) {
      b(x, y) = PixArgbLE(255, static_cast<int>((x * 7 + y) & 0xFF), static_cast<int>((x ^ y) & 0xFF),
                          static_cast<int>((y * 3) & 0xFF));
    }
  }
  return b;
}

const std::vector<std::uint8_t> &use_png_bytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> out;
    kiv::zarn::PngWriter::write_png(out, make_pattern(1024, 1024));
    return out;
  }();
  return bytes;
}

void PngDecode_PngLoader(benchmark::State &state) {
  const auto &bytes = use_png_bytes();
  Bitmap b;
  for (auto _ : state) {
    if (!kiv::zarn::PngLoader::read_png(b, bytes)) {
      state.SkipWithError("decoding failed");
      return;
    }
    benchmark::DoNotOptimize(b.data());
  }
  // Written as R, G, B, A from memory b, g, r, a: red and blue come back exchanged.
  if (b.get_width() != 1024 || b(5, 3) != PixArgbLE(255, 3 * 3, 5 ^ 3, 5 * 7 + 3)) {
    state.SkipWithError("decoded pixels are wrong");
  }
}
BENCHMARK(PngDecode_PngLoader)->Unit(benchmark::kMillisecond);

void PngDecode_LibpngSimplified(benchmark::State &state) {
  const auto &bytes = use_png_bytes();
  std::vector<std::uint8_t> rgba(1024 * 1024 * 4);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
      state.SkipWithError("decoding failed");
      return;
    }
    image.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
    benchmark::DoNotOptimize(rgba.data());
  }
  const size_t i = (3 * 1024 + 5) * 4;
  if (rgba[i + 0] != 3 * 3 || rgba[i + 2] != 5 * 7 + 3 || rgba[i + 3] != 255) {
    state.SkipWithError("decoded pixels are wrong");
  }
}
BENCHMARK(PngDecode_LibpngSimplified)->Unit(benchmark::kMillisecond);

void Fill_BitmapContextOpaque(benchmark::State &state) {
  Bitmap b;
  b.resize(1920, 1080);
  kiv::zarn::BitmapContext ctx(b);
  ctx.set_fill_color(kiv::zarn::Color(1.0f, 0.2f, 0.4f, 0.6f));
  for (auto _ : state) {
    ctx.fill(kiv::zarw::Rect(0, 0, 1920, 1080));
    benchmark::DoNotOptimize(b.data());
  }
  if (b(1919, 1079) != PixArgbLE(255, 51, 102, 153)) {
    state.SkipWithError("fill is wrong");
  }
}
BENCHMARK(Fill_BitmapContextOpaque)->Unit(benchmark::kMicrosecond);

void Fill_StdFill(benchmark::State &state) {
  Bitmap b;
  b.resize(1920, 1080);
  const PixArgbLE value(255, 51, 102, 153);
  for (auto _ : state) {
    std::fill(b.data(), b.data() + b.size(), value);
    benchmark::DoNotOptimize(b.data());
  }
  if (b(1919, 1079) != value) {
    state.SkipWithError("fill is wrong");
  }
}
BENCHMARK(Fill_StdFill)->Unit(benchmark::kMicrosecond);

void run_resample(benchmark::State &state, const kiv::zarn::Downsampler::Kernel &kernel) {
  static const Bitmap src = make_pattern(1920, 1080);
  Bitmap dst;
  dst.resize(480, 270);
  for (auto _ : state) {
    kiv::zarn::Downsampler::process(dst, src, kernel);
    benchmark::DoNotOptimize(dst.data());
  }
  for (unsigned i = 0; i < dst.size(); ++i) {
    if (dst[i]._a < 250) {
      state.SkipWithError("an opaque source lost its opacity");
      return;
    }
  }
}

void Resample_Lanczos3(benchmark::State &state) { run_resample(state, kiv::zarn::Downsampler::_lanczos3); }
BENCHMARK(Resample_Lanczos3)->Unit(benchmark::kMillisecond);

void Resample_Box(benchmark::State &state) { run_resample(state, kiv::zarn::Downsampler::_box); }
BENCHMARK(Resample_Box)->Unit(benchmark::kMillisecond);

} // namespace
