#include "kiv/vorl/object/BinaryKey.h"

#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/RandomGenerator.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kiv::vorl {
namespace {

BinaryKey key_of(std::vector<std::uint8_t> bytes) {
  BinaryKey key;
  EXPECT_EQ(key.read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true), 0);
  return key;
}

bool bit_of(const BinaryKey &key, std::uint32_t i) { return (key.data()[i / 8] >> (7 - i % 8)) & 1; }

// A key an array may hold: compacted, bit 0 clear, at least 2 bits, the
// bytes exactly covering the bits.
void expect_storable(const BinaryKey &key) {
  ASSERT_GE(key.size(), 2u);
  EXPECT_EQ(key.octal_size(), (key.size() + 7) / 8);
  EXPECT_FALSE(bit_of(key, 0));
  EXPECT_TRUE(bit_of(key, key.size() - 1));
}

TEST(BinaryKey, TextFormIsTheHexadecimalFraction) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint32_t size;
    const char *text;
  };
  const Case case_arr[] = {
      {{0x40}, 2, "0.8"},
      {{0x20}, 3, "0.4"},
      {{0x50}, 4, "0.a"},
      {{0x60}, 3, "0.c"},
      {{0x7F, 0x80}, 9, "0.ff"},
      {{0x01}, 8, "0.02"},
      {{0x12, 0x34}, 14, "0.2468"},
  };
  for (const Case &c : case_arr) {
    const BinaryKey key = key_of(c.bytes);
    EXPECT_EQ(key.size(), c.size) << c.text;
    EXPECT_EQ(key.to_string(), c.text);
    std::string txt = "previous content";
    key.write(txt);
    EXPECT_EQ(txt, c.text);
  }
  EXPECT_EQ(BinaryKey().to_string(), "0.");
  EXPECT_EQ(BinaryKey::create_value_one().to_string(), "0.");
}

TEST(BinaryKey, BinaryFormIsTheByteCountThenTheBytes) {
  std::vector<std::uint8_t> out_arr;
  kiv::util::BinaryStreamOutput out(out_arr);
  key_of({0x40}).write(out);
  EXPECT_EQ(out_arr, (std::vector<std::uint8_t>{0, 0, 0, 1, 0x40}));
  out_arr.clear();
  BinaryKey().write(out);
  EXPECT_EQ(out_arr, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  out_arr.clear();
  key_of({0x12, 0x34, 0x01}).write(out);
  EXPECT_EQ(out_arr, (std::vector<std::uint8_t>{0, 0, 0, 3, 0x12, 0x34, 0x01}));
}

TEST(BinaryKey, ReadValidatesAndCompacts) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    int code;
    bool touched;
    std::uint32_t size; // when touched
    std::uint32_t octal_size;
  };
  const Case case_arr[] = {
      {{}, Err_VM_ARRAY_KEY_TOO_SMALL, false, 0, 0},
      {{0x80}, Err_VM_ARRAY_KEY_INVALID, false, 0, 0},
      {{0xC0, 0x01}, Err_VM_ARRAY_KEY_INVALID, false, 0, 0},
      {{0x00, 0x00}, Err_VM_ARRAY_KEY_TOO_SMALL, true, 0, 0},
      {{0x00}, Err_VM_ARRAY_KEY_TOO_SMALL, true, 0, 0},
      {{0x40}, 0, true, 2, 1},
      {{0x40, 0x00, 0x00}, 0, true, 2, 1},
      {{0x01}, 0, true, 8, 1},
      {{0x00, 0x01}, 0, true, 16, 2},
      {{0x00, 0x80, 0x00}, 0, true, 9, 2},
  };
  const BinaryKey before = key_of({0x55});
  for (const Case &c : case_arr) {
    BinaryKey key = before;
    EXPECT_EQ(key.read(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), false), c.code);
    if (c.touched) {
      EXPECT_EQ(key.size(), c.size);
      EXPECT_EQ(key.octal_size(), c.octal_size);
    } else {
      EXPECT_EQ(key, before);
      EXPECT_EQ(key.size(), before.size());
    }
  }
  BinaryKey key;
  EXPECT_EQ(key.read(nullptr, 0, false), Err_VM_ARRAY_KEY_TOO_SMALL);
}

TEST(BinaryKey, ReadOfALongRunOfZeroBytesStaysSmall) {
  std::vector<std::uint8_t> bytes(1 << 20, 0);
  bytes[0] = 0x20;
  BinaryKey key;
  EXPECT_EQ(key.read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true), 0);
  EXPECT_EQ(key.size(), 3u);
  EXPECT_EQ(key.octal_size(), 1u);
}

TEST(BinaryKey, OrderIsTheOrderOfTheFractions) {
  const BinaryKey empty;
  const BinaryKey one = BinaryKey::create_value_one();
  const BinaryKey half = key_of({0x40});         // 0 1
  const BinaryKey five_8th = key_of({0x50});     // 0 1 0 1
  const BinaryKey three_4th = key_of({0x60});    // 0 1 1
  const BinaryKey tiny = key_of({0x00, 0x01});   // 2^-15
  const BinaryKey largest = key_of({0x7F, 0xFF}); // 1 - 2^-15
  const BinaryKey ordered[] = {empty, tiny, half, five_8th, three_4th, largest, one};
  const std::size_t n = sizeof(ordered) / sizeof(ordered[0]);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
      EXPECT_EQ(ordered[i] == ordered[j], i == j) << i << " " << j;
      EXPECT_EQ(ordered[i] != ordered[j], i != j) << i << " " << j;
    }
  }
  EXPECT_EQ(one.size(), 1u);
  EXPECT_EQ(one.octal_size(), 1u);
  EXPECT_EQ(one.data()[0], 0x80);
}

TEST(BinaryKey, CommonBitsCountPastTheShorterKeyAsZero) {
  struct Case {
    BinaryKey a;
    BinaryKey b;
    std::uint32_t common;
  };
  const Case case_arr[] = {
      {key_of({0x40}), key_of({0x60}), 2},
      {key_of({0x40}), key_of({0x40}), 2},
      {key_of({0x40}), key_of({0x40, 0x01}), 15},
      {BinaryKey(), BinaryKey::create_value_one(), 0},
      {BinaryKey(), key_of({0x01}), 7},
      {BinaryKey(), BinaryKey(), 0},
      {key_of({0x12, 0x34}), key_of({0x12, 0x36}), 14},
  };
  for (const Case &c : case_arr) {
    EXPECT_EQ(BinaryKey::get_nbr_common_bits(c.a, c.b), c.common) << c.a.to_string() << " " << c.b.to_string();
    EXPECT_EQ(BinaryKey::get_nbr_common_bits(c.b, c.a), c.common);
  }
}

TEST(BinaryKey, GenerateRefusesBoundsOutOfOrder) {
  const BinaryKey half = key_of({0x40});
  const BinaryKey three_4th = key_of({0x60});
  struct Case {
    BinaryKey l;
    BinaryKey r;
  };
  const Case case_arr[] = {
      {three_4th, half},
      {half, half},
      {BinaryKey::create_value_one(), BinaryKey()},
      {BinaryKey(), BinaryKey()},
  };
  for (const Case &c : case_arr) {
    BinaryKey key;
    EXPECT_FALSE(key.generate_random_between(c.l, c.r));
    EXPECT_EQ(key.size(), 0u);
    EXPECT_EQ(key.octal_size(), 0u);
    BinaryKey kept = half;
    EXPECT_FALSE(kept.generate_random_between(c.l, c.r));
    EXPECT_EQ(kept, half);
  }
}

TEST(BinaryKey, FirstKeyOfAnEmptyArrayIsShort) {
  for (int i = 0; i < 200; ++i) {
    BinaryKey key;
    ASSERT_TRUE(key.generate_random_between(BinaryKey(), BinaryKey::create_value_one()));
    expect_storable(key);
    EXPECT_LE(key.size(), 32u);
    EXPECT_LE(key.to_string().size(), 2u + 8u);
    EXPECT_TRUE(BinaryKey() < key);
    EXPECT_TRUE(key < BinaryKey::create_value_one());
  }
}

TEST(BinaryKey, GeneratedKeyLiesStrictlyBetweenItsBounds) {
  // Random inserts into a growing ordered list of keys, as an array makes
  // them: every new key is storable, between its neighbours, of bounded size,
  // and reads back from its binary form unchanged.
  std::vector<BinaryKey> key_arr;
  auto &rnd = RandomGenerator::use_instance();
  kiv::test::LogCapture cap;
  for (int i = 0; i < 2000; ++i) {
    const std::size_t pos = key_arr.empty() ? 0 : rnd.get() % (key_arr.size() + 1);
    const BinaryKey l = (pos == 0) ? BinaryKey() : key_arr[pos - 1];
    const BinaryKey r = (pos == key_arr.size()) ? BinaryKey::create_value_one() : key_arr[pos];
    BinaryKey key;
    ASSERT_TRUE(key.generate_random_between(l, r));
    expect_storable(key);
    ASSERT_TRUE(l < key) << l.to_string() << " " << key.to_string();
    ASSERT_TRUE(key < r) << key.to_string() << " " << r.to_string();
    const std::uint32_t bound = std::max(std::max(l.size(), r.size()) + 16, BinaryKey::get_nbr_common_bits(l, r) + 32);
    EXPECT_LE(key.size(), bound);

    std::vector<std::uint8_t> out_arr;
    kiv::util::BinaryStreamOutput out(out_arr);
    key.write(out);
    BinaryKey back;
    ASSERT_EQ(back.read(out_arr.data() + 4, static_cast<std::uint32_t>(out_arr.size() - 4), true), 0);
    EXPECT_EQ(back, key);
    EXPECT_EQ(back.size(), key.size());

    key_arr.insert(key_arr.begin() + static_cast<std::ptrdiff_t>(pos), key);
  }
  EXPECT_TRUE(std::is_sorted(key_arr.begin(), key_arr.end()));
  EXPECT_TRUE(std::adjacent_find(key_arr.begin(), key_arr.end()) == key_arr.end());
  EXPECT_TRUE(cap.lines().empty());
}

TEST(BinaryKey, AppendsAndFrontInsertsGrowWithinTheirBound) {
  BinaryKey last;
  BinaryKey first;
  for (int i = 0; i < 1000; ++i) {
    BinaryKey appended;
    ASSERT_TRUE(appended.generate_random_between(last, BinaryKey::create_value_one()));
    EXPECT_LE(appended.size(), std::max(last.size() + 16, 32u));
    ASSERT_TRUE(last < appended);
    last = appended;

    BinaryKey front;
    ASSERT_TRUE(front.generate_random_between(BinaryKey(), first.empty() ? BinaryKey::create_value_one() : first));
    // Leading zero bits are shared with the empty bound, so a front key may
    // need up to 32 bits past them.
    const BinaryKey r = first.empty() ? BinaryKey::create_value_one() : first;
    EXPECT_LE(front.size(), std::max(r.size() + 16, BinaryKey::get_nbr_common_bits(BinaryKey(), r) + 32));
    ASSERT_TRUE(first.empty() || front < first);
    expect_storable(front);
    first = front;
  }
}

} // namespace
} // namespace kiv::vorl
