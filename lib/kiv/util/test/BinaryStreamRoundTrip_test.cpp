#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/BinaryStreamOutputNa.h"
#include "kiv/util/Err.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiv::util::BinaryStreamInput;
using kiv::util::BinaryStreamOutput;
using kiv::util::BinaryStreamOutputBase;
using kiv::util::BinaryStreamOutputNa;
using Bytes = std::vector<std::uint8_t>;

struct Record {
  std::uint8_t u8 = 0;
  std::int8_t i8 = 0;
  std::uint16_t u16 = 0;
  std::int16_t i16 = 0;
  std::uint32_t u32 = 0;
  std::int32_t i32 = 0;
  std::uint64_t u64 = 0;
  std::int64_t i64 = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  const void *p = nullptr;
  std::string s;
  std::vector<std::int32_t> vec;
  std::map<std::string, std::uint16_t> map;

  void write(BinaryStreamOutputBase &out) const {
    out.write(u8);
    out.write(i8);
    out.write(u16);
    out.write(i16);
    out.write(u32);
    out.write(i32);
    out.write(u64);
    out.write(i64);
    out.write(f);
    out.write(d);
    out.write(b);
    out.write(p);
    out.write(s);
    out.write(vec.begin(), vec.end());
    out.write(map.begin(), map.end());
  }

  int read(BinaryStreamInput &in) {
    for (int r : {in.read(u8), in.read(i8), in.read(u16), in.read(i16), in.read(u32), in.read(i32), in.read(u64),
                  in.read(i64), in.read(f), in.read(d), in.read(b), in.read(p), in.read(s), in.read(vec),
                  in.read(map)}) {
      if (r != 0) {
        return r;
      }
    }
    return 0;
  }

  bool operator==(const Record &) const = default;
};

Record sample() {
  static int anchor = 0;
  Record r;
  r.u8 = 200;
  r.i8 = -100;
  r.u16 = 60000;
  r.i16 = -30000;
  r.u32 = 4000000000U;
  r.i32 = std::numeric_limits<std::int32_t>::min();
  r.u64 = std::numeric_limits<std::uint64_t>::max() - 1;
  r.i64 = std::numeric_limits<std::int64_t>::min() + 3;
  r.f = -0.15625F;
  r.d = 1e300;
  r.b = true;
  r.p = &anchor;
  r.s = std::string("caf\xC3\xA9\0x", 7);
  r.vec = {1, -1, 0x7FFFFFFF};
  r.map = {{"a", 1}, {"bb", 2}};
  return r;
}

TEST(BinaryStreamRoundTrip, BothWritersProduceBytesThatReadBack) {
  const Record rec = sample();
  Bytes v;
  BinaryStreamOutput out(v);
  out.write(rec);

  std::uint8_t buf[128];
  BinaryStreamOutputNa na(buf, sizeof(buf));
  na.write(rec);
  ASSERT_EQ(na.size(), v.size());
  EXPECT_EQ(std::memcmp(buf, v.data(), v.size()), 0);

  BinaryStreamInput in(v);
  Record back;
  ASSERT_EQ(in.read(back), 0);
  EXPECT_EQ(back, rec);
  EXPECT_TRUE(in.empty());
}

TEST(BinaryStreamRoundTrip, EveryTruncationFailsWithoutReadingPastTheEnd) {
  Bytes v;
  BinaryStreamOutput out(v);
  out.write(sample());
  for (std::size_t n = 0; n < v.size(); ++n) {
    // Exactly n bytes on the heap: any read beyond them is caught by the sanitizer.
    auto cut = std::make_unique<std::uint8_t[]>(n == 0 ? 1 : n);
    std::memcpy(cut.get(), v.data(), n);
    BinaryStreamInput in(cut.get(), static_cast<std::uint32_t>(n));
    Record back;
    EXPECT_EQ(in.read(back), kiv::util::Err_EOS) << n << " bytes";
    EXPECT_LE(in.tell(), n);
  }
}

TEST(BinaryStreamRoundTrip, CorruptedCountsNeverAllocateBeyondTheMessage) {
  Bytes v;
  BinaryStreamOutput out(v);
  out.write(sample());
  // Every 4-byte window set to 0xFFFFFFFF in turn hits every count once.
  for (std::size_t at = 0; at + 4 <= v.size(); ++at) {
    Bytes bad = v;
    std::memset(bad.data() + at, 0xFF, 4);
    BinaryStreamInput in(bad);
    Record back;
    const int r = in.read(back);
    EXPECT_TRUE(r == 0 || r == kiv::util::Err_EOS);
    EXPECT_LE(back.vec.size(), bad.size());
    EXPECT_LE(back.s.size(), bad.size());
  }
}

} // namespace
