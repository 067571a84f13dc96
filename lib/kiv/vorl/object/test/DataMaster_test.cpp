#include "kiv/vorl/object/DataMaster.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

namespace kiv::vorl {
namespace {

kiv::mem::SharedPtr<DataMaster::Bytes> ten_bytes() {
  auto *bytes = new DataMaster::Bytes;
  for (std::uint8_t i = 0; i < 10; ++i) {
    bytes->push_back(i);
  }
  return kiv::mem::SharedPtr<DataMaster::Bytes>(bytes);
}

TEST(DataMaster, AssignedVectorIsSeenWhole) {
  DataMaster dm;
  EXPECT_TRUE(dm.empty());
  EXPECT_EQ(dm.data(), nullptr);
  const auto bytes = ten_bytes();
  dm.assign(bytes);
  EXPECT_EQ(dm.size(), 10u);
  EXPECT_FALSE(dm.empty());
  EXPECT_EQ(dm.data(), bytes->data());
  DataMaster copy(dm);
  EXPECT_EQ(copy.data(), bytes->data());
}

TEST(DataMaster, SubdataSharesTheBytesOfItsRange) {
  DataMaster dm;
  dm.assign(ten_bytes());
  const DataMaster at4 = dm.subdata(4, 6);
  const DataMaster sub = at4.subdata(2, 3);
  ASSERT_EQ(sub.size(), 3u);
  EXPECT_EQ(sub.data()[0], 6);
  EXPECT_EQ(sub.data()[2], 8);
  EXPECT_EQ(sub.use().get(), dm.use().get());
}

TEST(DataMaster, SubdataOutsideTheVisibleBytesIsEmptyAndLogged) {
  DataMaster dm;
  dm.assign(ten_bytes());
  const DataMaster at4 = dm.subdata(4, 6);
  struct Case {
    std::uint32_t offset;
    std::uint32_t size;
  };
  const Case cases[] = {{5, 2}, {7, 0}, {0, 7}, {0xFFFFFFFFu, 2}, {2, 0xFFFFFFFFu}};
  for (const Case &c : cases) {
    kiv::test::LogCapture cap;
    const DataMaster sub = at4.subdata(c.offset, c.size);
    EXPECT_TRUE(sub.empty()) << c.offset << " " << c.size;
    EXPECT_EQ(sub.data(), nullptr);
    EXPECT_TRUE(cap.contains("DataMaster::subdata(): Range"));
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, 2);
  }
}

TEST(DataMaster, OwnedVectorIsTakenOverAndPipeBytesAreSeen) {
  auto owned = std::make_unique<DataMaster::Bytes>(DataMaster::Bytes{1, 2, 3});
  DataMaster dm;
  dm.assign(owned);
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(dm.size(), 3u);
  auto *block = new std::uint8_t[4]{9, 8, 7, 6};
  dm.assign(kiv::task::IpcData(block, 4));
  EXPECT_EQ(dm.use().get(), nullptr);
  ASSERT_EQ(dm.size(), 4u);
  EXPECT_EQ(dm.subdata(1, 2).data()[0], 8);
  dm.lock();
  EXPECT_TRUE(dm.is_locked());
  dm.unlock();
  EXPECT_FALSE(dm.is_locked());
}

} // namespace
} // namespace kiv::vorl
