#include "kiv/vorl/file/BlockDeflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using kiv::vorl::BlockDeflater;
using Bytes = std::vector<std::uint8_t>;

// Text-like input: repeated records with changing numbers, and some noise.
Bytes make_input(std::size_t len, std::uint32_t seed) {
  std::mt19937 rnd(seed);
  Bytes out;
  out.reserve(len + 64);
  while (out.size() < len) {
    const std::string line = (rnd() % 8 == 0) ? std::to_string(rnd()) + std::to_string(rnd()) + "\n"
                                              : "  _position " + std::to_string(rnd() % 100000) + "\n";
    out.insert(out.end(), line.begin(), line.end());
  }
  out.resize(len);
  return out;
}

// Written in pieces of random sizes.
Bytes deflate_blocks(const Bytes &in, std::uint32_t seed) {
  Bytes out;
  BlockDeflater deflater([&out](const std::uint8_t *p, std::size_t n) { out.insert(out.end(), p, p + n); });
  std::mt19937 rnd(seed);
  std::size_t pos = 0;
  while (pos < in.size()) {
    const std::size_t step = std::min<std::size_t>(in.size() - pos, 1 + rnd() % 100000);
    EXPECT_EQ(deflater.write(in.data() + pos, step), 0);
    pos += step;
  }
  EXPECT_EQ(deflater.finish(), 0);
  return out;
}

Bytes inflate_all(const Bytes &z, std::size_t len) {
  Bytes out(len + 1);
  uLongf out_len = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &out_len, z.data(), static_cast<uLong>(z.size())), Z_OK);
  out.resize(out_len);
  return out;
}

TEST(BlockDeflater, OneZlibStreamThatInflatesToTheInputForEverySize) {
  const std::size_t block = BlockDeflater::BLOCK_LEN;
  for (const std::size_t len : {std::size_t{0}, std::size_t{1}, std::size_t{5000}, block - 1, block, block + 1,
                                3 * block + 12345, 17 * block}) {
    SCOPED_TRACE(len);
    const Bytes in = make_input(len, static_cast<std::uint32_t>(len));
    const Bytes z = deflate_blocks(in, 7);
    ASSERT_GE(z.size(), 6u);
    EXPECT_EQ(z[0], 0x78);
    EXPECT_EQ(z[1], 0x9C);
    EXPECT_EQ(inflate_all(z, len), in);
    if (len > block) {
      // Each block looks back into the one before: close to one pass over
      // the whole text at the same level.
      BlockDeflater::set_thread_limit(1);
      const Bytes one_pass = deflate_blocks(in, 7);
      BlockDeflater::set_thread_limit(0);
      EXPECT_LT(z.size(), one_pass.size() + one_pass.size() / 50 + 64);
      // The fast level stays within a quarter over zlib's default.
      Bytes plain(compressBound(static_cast<uLong>(len)));
      uLongf plain_len = static_cast<uLongf>(plain.size());
      ASSERT_EQ(compress2(plain.data(), &plain_len, in.data(), static_cast<uLong>(len), Z_DEFAULT_COMPRESSION), Z_OK);
      EXPECT_LT(z.size(), plain_len + plain_len / 4);
    }
  }
}

TEST(BlockDeflater, AStreamShorterThanABlockIsThePlainDefaultDeflate) {
  for (const std::size_t len : {std::size_t{0}, std::size_t{100}, BlockDeflater::BLOCK_LEN - 1}) {
    SCOPED_TRACE(len);
    const Bytes in = make_input(len, 3);
    Bytes plain(compressBound(static_cast<uLong>(len)));
    uLongf plain_len = static_cast<uLongf>(plain.size());
    ASSERT_EQ(compress2(plain.data(), &plain_len, in.data(), static_cast<uLong>(len), Z_DEFAULT_COMPRESSION), Z_OK);
    plain.resize(plain_len);
    EXPECT_EQ(deflate_blocks(in, 11), plain);
  }
}

TEST(BlockDeflater, OnOneThreadTheWholeTextIsOneZlibStreamThatZlibInflates) {
  BlockDeflater::set_thread_limit(1);
  const std::size_t block = BlockDeflater::BLOCK_LEN;
  for (const std::size_t len : {std::size_t{0}, std::size_t{1}, std::size_t{5000}, 3 * block + 12345}) {
    SCOPED_TRACE(len);
    const Bytes in = make_input(len, static_cast<std::uint32_t>(len) + 1);
    const Bytes z = deflate_blocks(in, 13);
    ASSERT_GE(z.size(), 6u);
    EXPECT_EQ(z[0], 0x78);
    EXPECT_EQ(z[1], 0x9C);
    EXPECT_EQ(inflate_all(z, len), in);
  }
  BlockDeflater::set_thread_limit(0);
}

TEST(BlockDeflater, NothingAfterFinish) {
  Bytes out;
  BlockDeflater deflater([&out](const std::uint8_t *p, std::size_t n) { out.insert(out.end(), p, p + n); });
  const Bytes in = make_input(1000, 5);
  EXPECT_EQ(deflater.write(in.data(), in.size()), 0);
  EXPECT_EQ(deflater.finish(), 0);
  const Bytes done = out;
  EXPECT_EQ(deflater.write(in.data(), in.size()), 0);
  EXPECT_EQ(deflater.finish(), 0);
  EXPECT_EQ(out, done);
  EXPECT_EQ(inflate_all(out, in.size()), in);
}

} // namespace
