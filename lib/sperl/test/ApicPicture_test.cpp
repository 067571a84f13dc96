#include "sperl/PicData.h"
#include "sperl/PicDataFactory.h"
#include "sperl/Picture.h"
#include "sperl/RenderingBufferInterface.h"
#include "PixelTestKit.h"

#include "kiv/sys/ResourceLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using sperl::AlphaRGB;
using sperl::Coord2D;
using sperl::Rect;

using sperl::test::make_apic;
using sperl::test::MemBuffer;
using sperl::test::put32;
using sperl::test::same;

std::unique_ptr<sperl::PicDataInterface> read(const std::vector<std::uint8_t> &bytes) {
  return std::unique_ptr<sperl::PicDataInterface>(
      sperl::PicDataFactory::create_from_bytes(bytes.data(), bytes.size()));
}

// One alpha 8-bit pixel of palette entry 0 with the given alpha, over dst.
AlphaRGB alpha8_over(int alpha, AlphaRGB dst) {
  const auto bytes = make_apic(1, 8, 1, 1, {AlphaRGB{200, 100, 0, 77}}, {0, static_cast<std::uint8_t>(alpha)});
  auto data = read(bytes);
  EXPECT_NE(dynamic_cast<sperl::AlphaPicData8 *>(data.get()), nullptr);
  MemBuffer buf(1, 1, dst);
  data->blit(Rect(0, 0, 1, 1), buf, Rect(0, 0, 1, 1));
  return buf.at(0, 0);
}

TEST(ApicPicture, Alpha8BlendsHalfWayCopiesAtFullAndSkipsAtZero) {
  EXPECT_TRUE(same(alpha8_over(128, AlphaRGB{0, 100, 200, 9}), AlphaRGB{100, 100, 100, 9}));
  EXPECT_TRUE(same(alpha8_over(255, AlphaRGB{0, 100, 200, 9}), AlphaRGB{200, 100, 0, 77}));
  EXPECT_TRUE(same(alpha8_over(0, AlphaRGB{0, 100, 200, 9}), AlphaRGB{0, 100, 200, 9}));
}

TEST(ApicPicture, Alpha32With254OverWhiteGives254) {
  const auto bytes = make_apic(1, 24, 1, 1, {}, {255, 255, 255, 254});
  auto data = read(bytes);
  ASSERT_NE(dynamic_cast<sperl::AlphaPicData24 *>(data.get()), nullptr);
  MemBuffer buf(1, 1, AlphaRGB{255, 255, 255, 3});
  data->blit(Rect(0, 0, 1, 1), buf, Rect(0, 0, 1, 1));
  EXPECT_TRUE(same(buf.at(0, 0), AlphaRGB{254, 254, 254, 3}));
}

TEST(ApicPicture, OpaqueKindsCopyMultiplyAndAddWithSaturation) {
  const auto bytes32 = make_apic(0, 24, 1, 1, {}, {200, 200, 200, 255});
  auto data32 = read(bytes32);
  ASSERT_NE(dynamic_cast<sperl::PicData24 *>(data32.get()), nullptr);
  MemBuffer buf(1, 1, AlphaRGB{100, 100, 100, 5});
  data32->add(Rect(0, 0, 1, 1), buf, Rect(0, 0, 1, 1));
  EXPECT_TRUE(same(buf.at(0, 0), AlphaRGB{255, 255, 255, 5}));

  const auto bytes8 = make_apic(0, 8, 1, 1, {AlphaRGB{128, 64, 0, 1}}, {0});
  auto data8 = read(bytes8);
  ASSERT_NE(dynamic_cast<sperl::PicData8 *>(data8.get()), nullptr);
  buf.at(0, 0) = AlphaRGB{200, 200, 200, 5};
  data8->multiply(Rect(0, 0, 1, 1), buf, Rect(0, 0, 1, 1));
  EXPECT_TRUE(same(buf.at(0, 0), AlphaRGB{100, 50, 0, 5}));
  data8->blit(Rect(0, 0, 1, 1), buf, Rect(0, 0, 1, 1));
  EXPECT_TRUE(same(buf.at(0, 0), AlphaRGB{128, 64, 0, 1}));
}

TEST(ApicPicture, IndicesBeyondThePaletteReadBlack) {
  const auto bytes = make_apic(0, 8, 2, 1, {AlphaRGB{1, 2, 3, 4}}, {0, 200});
  auto data = read(bytes);
  ASSERT_NE(data, nullptr);
  MemBuffer buf(2, 1, AlphaRGB{9, 9, 9, 9});
  data->blit(Rect(0, 0, 2, 1), buf, Rect(0, 0, 2, 1));
  EXPECT_TRUE(same(buf.at(0, 0), AlphaRGB{1, 2, 3, 4}));
  EXPECT_TRUE(same(buf.at(1, 0), AlphaRGB{0, 0, 0, 255}));
}

// A 4 x 4 alpha 32-bit picture of distinct pixels.
std::vector<std::uint8_t> gradient_apic(int kind) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < 16; ++i) {
    pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i * 10), static_cast<std::uint8_t>(255 - i * 10),
                                 static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(kind == 1 ? 200 : 255)});
  }
  return make_apic(kind, 24, 4, 4, {}, pixels);
}

TEST(ApicPicture, WholePositionsDrawAsTheIntegerBlit) {
  for (int kind : {0, 1}) {
    const auto bytes = gradient_apic(kind);
    auto data = read(bytes);
    ASSERT_NE(data, nullptr);
    sperl::Picture pic;
    pic.set_data(*data);
    MemBuffer by_blit(8, 8, AlphaRGB{7, 7, 7, 7});
    MemBuffer by_subpix(8, 8, AlphaRGB{7, 7, 7, 7});
    pic.blit(Rect(-3, -4, 5, 4), by_blit);
    pic.blit_subpix(-3.f, -4.f, Coord2D(8, 8), by_subpix);
    EXPECT_EQ(std::memcmp(by_blit._pixels.data(), by_subpix._pixels.data(), 8 * 8 * 4), 0) << kind;
    // A rotation too small to see is the sub-pixel blit.
    MemBuffer by_rotate(8, 8, AlphaRGB{7, 7, 7, 7});
    pic.blit_rotate(-3.f, -4.f, Coord2D(8, 8), 1e-10f, by_rotate);
    EXPECT_EQ(std::memcmp(by_blit._pixels.data(), by_rotate._pixels.data(), 8 * 8 * 4), 0) << kind;
  }
}

TEST(ApicPicture, HalfPixelsBlendAlphaPicturesAndFloorOpaqueOnes) {
  const auto opaque_bytes = gradient_apic(0);
  auto opaque = read(opaque_bytes);
  MemBuffer floored(4, 4, AlphaRGB{7, 7, 7, 7});
  MemBuffer at_whole(4, 4, AlphaRGB{7, 7, 7, 7});
  opaque->blit_subpix(0.5f, 0.f, Coord2D(4, 4), floored, Rect(0, 0, 4, 4));
  opaque->blit(Rect(0, 0, 4, 4), at_whole, Rect(0, 0, 4, 4));
  EXPECT_EQ(std::memcmp(floored._pixels.data(), at_whole._pixels.data(), 4 * 4 * 4), 0);

  const auto alpha_bytes = gradient_apic(1);
  auto alpha = read(alpha_bytes);
  MemBuffer blended(4, 4, AlphaRGB{0, 0, 0, 7});
  alpha->blit_subpix(0.5f, 0.f, Coord2D(4, 4), blended, Rect(0, 0, 4, 4));
  // Between pixels 0 (b 0) and 1 (b 10), both alpha 200: a quarter-ish of 5.
  EXPECT_GT(blended.at(0, 0)._b, 0);
  EXPECT_LT(blended.at(0, 0)._b, 10);
  EXPECT_EQ(blended.at(0, 0)._a, 7);
}

TEST(ApicPicture, OpaquePicturesDrawNothingRotated) {
  const auto bytes = gradient_apic(0);
  auto data = read(bytes);
  sperl::Picture pic;
  pic.set_data(*data);
  MemBuffer buf(8, 8, AlphaRGB{7, 7, 7, 7});
  pic.blit_rotate(0.f, 0.f, Coord2D(8, 8), 0.5f, buf);
  for (const AlphaRGB &p : buf._pixels) {
    EXPECT_TRUE(same(p, AlphaRGB{7, 7, 7, 7}));
  }
  const auto alpha_bytes = gradient_apic(1);
  auto alpha = read(alpha_bytes);
  pic.set_data(*alpha);
  pic.blit_rotate(0.f, 0.f, Coord2D(8, 8), 0.5f, buf);
  int changed = 0;
  for (const AlphaRGB &p : buf._pixels) {
    changed += same(p, AlphaRGB{7, 7, 7, 7}) ? 0 : 1;
  }
  EXPECT_GT(changed, 4);
}

TEST(ApicPicture, TheSourceClipperIsClampedToThePicture) {
  std::vector<std::uint8_t> pixels(21 * 21 * 4, 255);
  const auto bytes = make_apic(0, 24, 21, 21, {}, pixels);
  auto data = read(bytes);
  sperl::Picture pic;
  pic.set_data(*data);
  pic.set_src_clipper(Rect(-5, -5, 1000, 1000));
  EXPECT_EQ(pic.get_src_clipper(), Rect(0, 0, 21, 21));
  pic.set_src_clipper(Rect(10, 10, 5, 5));
  EXPECT_EQ(pic.get_src_clipper(), Rect(0, 0, 0, 0));
  pic.set_src_clipper(Rect(2, 2, 10, 10));
  pic.set_hot(Coord2D(3, 3));
  EXPECT_EQ(pic.get_box(), Rect(-3, -3, 18, 18));
  EXPECT_TRUE(pic.check_point(Coord2D(0, 0)));
  EXPECT_FALSE(pic.check_point(Coord2D(-2, 0)));
  EXPECT_FALSE(pic.check_point(Coord2D(7, 0)));
}

TEST(ApicPicture, DrawingFarOutsideTheBufferTouchesNothing) {
  const auto bytes = gradient_apic(1);
  auto data = read(bytes);
  MemBuffer buf(2, 2, AlphaRGB{7, 7, 7, 7});
  for (const Rect &r : {Rect(-100, -100, 1000, 1000), Rect(2, 2, 3, 3), Rect(-2147483647, 0, 2147483647, 4)}) {
    data->blit(r, buf, Rect(-50, -50, 50, 50));
    data->add(r, buf, Rect(0, 0, 4, 4));
    data->multiply(r, buf, Rect(0, 0, 4, 4));
  }
  data->blit_subpix_alpha(-1000.5f, 3.25f, Coord2D(500, 500), buf, Rect(-9, -9, 99, 99), 2.f);
  data->blit_rotate_alpha(1.5f, 1.5f, Coord2D(500, 500), 2.f, buf, Rect(0, 0, 4, 4), 0.7f);
  SUCCEED();
}

TEST(ApicPicture, MalformedResourcesGiveNoPicture) {
  const std::vector<AlphaRGB> palette(4, AlphaRGB{1, 1, 1, 1});
  const std::vector<std::uint8_t> pixels(4, 0);
  const auto good = make_apic(0, 8, 2, 2, palette, pixels);
  ASSERT_NE(read(good), nullptr);
  struct Case {
    std::size_t pos;
    std::int32_t value;
  };
  const Case cases[] = {
      {0, 0},          // marker
      {4, 32},         // header size
      {12, 16},        // bits per pixel
      {24, 300},       // palette count
      {8, 3},          // kind
      {16, 20000},     // width
      {16, -2},        // one negative side
      {16, 3},         // pixels beyond the resource
      {28, 1000},      // pixel offset beyond
      {28, -4},        // negative pixel offset
      {32, 44},        // palette past the end
      {4, 100000},     // header past the end
  };
  for (const Case &c : cases) {
    auto bad = good;
    put32(bad, c.pos, c.value);
    EXPECT_EQ(read(bad), nullptr) << c.pos << " " << c.value;
  }
  EXPECT_EQ(sperl::PicDataFactory::create_from_bytes(good.data(), 20), nullptr);
  EXPECT_EQ(sperl::PicDataFactory::create_from_bytes(nullptr, 0), nullptr);
}

TEST(ApicPicture, WholePictureOperationsReadEveryPixel) {
  const auto a_bytes = make_apic(1, 8, 2, 1, {AlphaRGB{0, 0, 0, 0}, AlphaRGB{255, 255, 255, 0}}, {0, 0, 1, 255});
  const auto b_bytes = make_apic(1, 8, 2, 1, {AlphaRGB{0, 0, 0, 0}, AlphaRGB{255, 255, 255, 0}}, {1, 255, 0, 0});
  auto a = read(a_bytes);
  auto b = read(b_bytes);
  AlphaRGB out[2] = {};
  a->copy(out);
  EXPECT_TRUE(same(out[1], AlphaRGB{255, 255, 255, 255}));
  a->interpolate(out, *b, 1.f);
  EXPECT_EQ(out[0]._b, 254);
  EXPECT_EQ(out[0]._a, 254);
  sperl::AlphaRGBInt sums[2] = {};
  a->accumulate(sums);
  b->accumulate(sums);
  EXPECT_EQ(sums[0]._r, 255);
  EXPECT_EQ(sums[1]._a, 255);
  // Another kind: nothing written.
  const auto opaque_bytes = gradient_apic(0);
  auto opaque = read(opaque_bytes);
  AlphaRGB untouched[2] = {AlphaRGB{1, 2, 3, 4}, AlphaRGB{1, 2, 3, 4}};
  a->interpolate(untouched, *opaque, 0.5f);
  EXPECT_TRUE(same(untouched[0], AlphaRGB{1, 2, 3, 4}));
}

const std::vector<std::uint8_t> KNOB_BYTES = make_apic(0, 24, 1, 1, {}, {1, 2, 3, 255});
const kiv::sys::ResourceLoader::Entry ENTRY_ARR[] = {{"APIC/KNOB_BIG", KNOB_BYTES.data(), KNOB_BYTES.size()}};
const kiv::sys::ResourceLoader::Table TABLE(ENTRY_ARR, 1);

TEST(ApicPicture, TheFactoryFindsAResourceByNameInAnyCase) {
  std::unique_ptr<sperl::PicDataInterface> data(sperl::PicDataFactory::get_instance().create("knob_big"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->get_size(), Coord2D(1, 1));
  EXPECT_EQ(sperl::PicDataFactory::get_instance().create("nothing"), nullptr);
}

} // namespace

namespace {

// Every alpha value, row lengths that leave wide, narrow and single pixels,
// and a source clipper cutting the rows: each pixel as the per-pixel rules
// give it, however many pixels the blit takes at a time.
TEST(ApicPicture, LongRowsBlitPixelForPixelAsTheRulesSay) {
  constexpr int W = 61;
  constexpr int H = 9;
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::uint8_t>(seed >> 24);
  };
  std::vector<AlphaRGB> palette(256);
  for (AlphaRGB &c : palette) {
    c = AlphaRGB{next(), next(), next(), next()};
  }
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(W) * H);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    // 0 and 255 in runs as well as alone.
    alpha[i] = i % 23 < 4 ? 0 : (i % 23 < 8 ? 255 : static_cast<std::uint8_t>(i * 7));
  }
  std::vector<std::uint8_t> index(alpha.size());
  std::vector<AlphaRGB> colour(alpha.size());
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    index[i] = next();
    colour[i] = AlphaRGB{next(), next(), next(), alpha[i]};
  }
  std::vector<std::uint8_t> pix8(alpha.size() * 2);
  std::vector<std::uint8_t> pix32(alpha.size() * 4);
  std::vector<std::uint8_t> opaque8(index);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    pix8[i * 2] = index[i];
    pix8[i * 2 + 1] = alpha[i];
    std::memcpy(&pix32[i * 4], &colour[i], 4);
  }
  struct Case {
    const char *name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"alpha 8-bit", make_apic(1, 8, W, H, palette, pix8)},
      {"alpha 32-bit", make_apic(1, 24, W, H, {}, pix32)},
      {"opaque 8-bit", make_apic(0, 8, W, H, palette, opaque8)},
  };
  for (const Case &c : cases) {
    auto data = read(c.bytes);
    ASSERT_NE(data, nullptr) << c.name;
    for (const int left : {0, 3}) {
      MemBuffer buf(W + 2, H);
      for (AlphaRGB &p : buf._pixels) {
        p = AlphaRGB{next(), next(), next(), next()};
      }
      const std::vector<AlphaRGB> before = buf._pixels;
      // Picture columns left..W-1 land at buffer columns 1..; the clipper
      // stops one column short of the picture's right edge.
      data->blit(Rect(left - 1, 0, left - 1 + W + 2, H), buf, Rect(left, 0, W - 1, H));
      int nbr_wrong = 0;
      for (int y = 0; y < H; ++y) {
        for (int bx = 0; bx < W + 2; ++bx) {
          const int px = bx + left - 1;
          const AlphaRGB d = before[static_cast<std::size_t>(y * (W + 2) + bx)];
          AlphaRGB want = d;
          if (px >= left && px < W - 1) {
            const std::size_t i = static_cast<std::size_t>(y * W + px);
            const bool eight = c.bytes[12] == 8;
            const bool has_alpha = c.bytes[8] == 1;
            const AlphaRGB s = eight ? palette[index[i]] : colour[i];
            const int a = has_alpha ? alpha[i] : 255;
            if (a == 255) {
              want = s;
            } else if (a != 0) {
              const std::uint8_t *sp = &s._b;
              std::uint8_t *wp = &want._b;
              for (int k = 0; k < 3; ++k) {
                wp[k] = eight ? static_cast<std::uint8_t>(wp[k] + (((sp[k] - wp[k]) * a) >> 8))
                              : static_cast<std::uint8_t>((wp[k] * (255 - a) + sp[k] * a) >> 8);
              }
            }
          }
          nbr_wrong += same(buf.at(bx, y), want) ? 0 : 1;
        }
      }
      EXPECT_EQ(nbr_wrong, 0) << c.name << ", left " << left;
    }
  }
}

} // namespace
