#include "kiv/gesk/DescFactCrc.h"
#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescPluginList.h"
#include "kiv/smev/Err.h"
#include "kiv/util/BinaryStreamOutput.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using kiv::gesk::DescFactCrc;
using kiv::gesk::DescInterface;

// The part's bytes: atom, then payload.
Bytes write_part(const DescFactCrc &part) {
  Bytes bin;
  kiv::util::BinaryStreamOutput out(bin);
  static_cast<const DescInterface &>(part).write(out);
  return bin;
}

int read_payload(DescFactCrc &part, const Bytes &payload) {
  kiv::util::BinaryStreamInput in(payload);
  return static_cast<DescInterface &>(part).read(in);
}

TEST(DescFactCrc, AtomAndAnAbsentChecksumWritesAnEmptyBody) {
  DescFactCrc part;
  EXPECT_EQ(part.atom(), 1717793379u);
  EXPECT_EQ(DescFactCrc::ATOM, 0x66637263u);
  EXPECT_FALSE(part.has_crc());
  EXPECT_EQ(write_part(part), (Bytes{'f', 'c', 'r', 'c'}));
  part.set_crc(0x01020304u);
  EXPECT_EQ(write_part(part), (Bytes{'f', 'c', 'r', 'c', 1, 2, 3, 4}));
  part.clear();
  EXPECT_FALSE(part.has_crc());
  EXPECT_EQ(part.get_crc(), 0u);
}

TEST(DescFactCrc, BodiesCutShortFailAndLeaveTheChecksumAbsent) {
  const Bytes whole = {0xDE, 0xAD, 0xBE, 0xEF};
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    DescFactCrc part;
    part.set_crc(7);
    kiv::test::LogCapture log;
    EXPECT_EQ(read_payload(part, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))),
              kiv::smev::Err_DATA_CORRUPTED);
    EXPECT_TRUE(log.contains("DescFactCrc: Error while reading crc"));
    EXPECT_FALSE(part.has_crc());
  }
  DescFactCrc part;
  EXPECT_EQ(read_payload(part, whole), 0);
  EXPECT_TRUE(part.has_crc());
  EXPECT_EQ(part.get_crc(), 0xDEADBEEFu);
}

TEST(DescFactCrc, BothEngineSidePartsRoundTripInsideADescription) {
  kiv::gesk::DescPluginList list;
  ASSERT_EQ(list.add_plugin(kiv::smev::PluginFactory::PluginType_DSP, "Dranvek#Gain"), 0);
  ASSERT_EQ(list.add_plugin(kiv::smev::PluginFactory::PluginType_CONTROLLER, "Dranvek#GainView"), 0);
  ASSERT_EQ(list.add_link("Dranvek#Gain", "Dranvek#GainView"), 0);
  DescFactCrc crc;
  crc.set_crc(0x89ABCDEFu);
  kiv::gesk::DescMain src;
  src.add_desc_part(list);
  src.add_desc_part(crc);
  Bytes bin;
  ASSERT_EQ(src.conv_to_bin(bin), 0);

  kiv::gesk::DescPluginList list_back;
  DescFactCrc crc_back;
  kiv::gesk::DescMain dst;
  dst.add_desc_part(crc_back);
  dst.add_desc_part(list_back);
  ASSERT_EQ(dst.conv_from_bin(bin), 0);
  EXPECT_TRUE(crc_back.has_crc());
  EXPECT_EQ(crc_back.get_crc(), 0x89ABCDEFu);
  ASSERT_EQ(list_back.get_nbr_plugins(), 2);
  EXPECT_EQ(list_back.get_plug_id(1), "Dranvek#GainView");
  EXPECT_EQ(list_back.get_linked_id(0, 0), "Dranvek#GainView");

  // Without a checksum the part travels with an empty payload, which the
  // container refuses before the part sees it.
  crc.clear();
  ASSERT_EQ(src.conv_to_bin(bin), 0);
  crc_back.set_crc(1);
  kiv::test::LogCapture log;
  EXPECT_EQ(dst.conv_from_bin(bin), kiv::smev::Err_DATA_CORRUPTED);
  EXPECT_TRUE(log.contains("DescMain: sub desc size wrong"));
  EXPECT_EQ(crc_back.get_crc(), 1u);
}

} // namespace
