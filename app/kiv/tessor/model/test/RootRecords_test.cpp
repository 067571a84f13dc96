// The records of the root's signals: their bytes, and reading short or
// lying payloads.

#include "kiv/tessor/model/Root.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/Err.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kiv::tessor::model;
using Bytes = std::vector<std::uint8_t>;

template <class T> Bytes bytes_of(const T &record) {
  Bytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  record.write(out);
  return bytes;
}

template <class T> int read_from(T &record, const Bytes &bytes) {
  kiv::util::BinaryStreamInput in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return record.read(in);
}

TEST(RootRecord, DefaultRecordsWriteTheirDefaults) {
  EXPECT_EQ(bytes_of(Root::MidiEvent()), (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(bytes_of(ParamDetails()),
            (Bytes{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xBF, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes_of(Root::SnapshotData()), Bytes(16, 0));
  Root::AudioEngineRTInfo info;
  info._playhead_pos = 1.0;
  EXPECT_EQ(bytes_of(info), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(RootRecord, AMeterEntryWritesKeyThenValues) {
  Root::AudioEngineRTInfo info;
  info._playhead_pos = 0.0;
  info._sig_meter_map[Root::SigMeterKey{Root::SigMeterKey::Type_PLUGIN, 1, 0}]._max_val_arr.push_back(0.5f);
  const Bytes bytes = bytes_of(info);
  const Bytes meters(bytes.begin() + 9, bytes.begin() + 9 + 25);
  EXPECT_EQ(meters, (Bytes{0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0x3F, 0, 0, 0}));
  Root::AudioEngineRTInfo back;
  EXPECT_EQ(read_from(back, bytes), 0);
  ASSERT_EQ(back._sig_meter_map.size(), 1u);
  EXPECT_EQ(back._sig_meter_map.begin()->second._max_val_arr, std::vector<float>{0.5f});
}

TEST(RootRecord, MeterKeysOrderByTypeReferenceThenPin) {
  using Key = Root::SigMeterKey;
  EXPECT_TRUE((Key{Key::Type_RACK, 5, 1} < Key{Key::Type_PLUGIN, 0, 0}));
  EXPECT_TRUE((Key{Key::Type_PLUGIN, -1, 9} < Key{Key::Type_PLUGIN, 0, 0}));
  const Key key{Key::Type_PLUGIN, 0, 0};
  EXPECT_FALSE(key < key);
}

TEST(RootRecord, ASignDataListCutInTheSecondKeepsTheFirst) {
  std::list<Root::SignData> list;
  for (const char *key : {"k1", "k2", "k3"}) {
    Root::SignData data;
    data._key = key;
    data._url = "https://example.invalid/";
    data._header_list = {"h: v"};
    list.push_back(data);
  }
  Bytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  out.write(static_cast<std::uint32_t>(list.size()));
  std::size_t second_end = 0;
  for (const Root::SignData &data : list) {
    data.write(out);
    if (second_end == 0 && &data != &list.front()) {
      second_end = bytes.size();
    }
  }
  bytes.resize(second_end - 3);
  kiv::util::BinaryStreamInput in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  std::uint32_t count = 0;
  ASSERT_EQ(in.read(count), 0);
  std::list<Root::SignData> back;
  int rc = 0;
  for (std::uint32_t i = 0; i < count && rc == 0; ++i) {
    Root::SignData data;
    rc = data.read(in);
    if (rc == 0) {
      back.push_back(data);
    }
  }
  EXPECT_EQ(rc, kiv::util::Err_EOS);
  EXPECT_EQ(rc, -3994);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back.front()._key, "k1");
}

TEST(RootRecord, ALyingMeterCountAddsNothing) {
  Root::SigMeterVal val;
  EXPECT_EQ(read_from(val, Bytes{0x7F, 0xFF, 0xFF, 0xFF, 0x3F, 0, 0, 0}), kiv::util::Err_EOS);
  EXPECT_TRUE(val._max_val_arr.empty());
  EXPECT_EQ(read_from(val, Bytes{0, 0, 0, 1, 0x3F, 0, 0, 0}), 0);
  EXPECT_EQ(val._max_val_arr, std::vector<float>{0.5f});
}

TEST(RootRecord, AShortMidiEventStaysAsItWas) {
  Root::MidiEvent event;
  event._data[0] = 0x90;
  EXPECT_EQ(read_from(event, Bytes{1, 2}), 0);
  EXPECT_EQ(event._data[0], 0x90);
  EXPECT_EQ(event._dev_index, -1);
}

TEST(RootRecord, ASnapshotWhosePreviewLiesKeepsItsTexts) {
  Root::SnapshotData data;
  data._timestamp = "t";
  data._username = "u";
  data._description = "d";
  Bytes bytes = bytes_of(data);
  bytes[bytes.size() - 1] = 9; // announces 9 preview bytes, none follow
  Root::SnapshotData back;
  EXPECT_EQ(read_from(back, bytes), kiv::util::Err_EOS);
  EXPECT_EQ(back._timestamp, "t");
  EXPECT_EQ(back._description, "d");
  EXPECT_TRUE(back._preview.empty());
}

TEST(RootRecord, AMeterMapNamingAKeyTwiceKeepsTheFirstValue) {
  Root::AudioEngineRTInfo info;
  info._playhead_pos = 0.0;
  Bytes bytes = bytes_of(info);
  // Replace the empty meter map by two entries of one key.
  Bytes meters = {0, 0, 0, 2};
  for (std::uint8_t v : {0x3F, 0x40}) {
    const Bytes entry = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, v, 0, 0, 0};
    meters.insert(meters.end(), entry.begin(), entry.end());
  }
  bytes.erase(bytes.begin() + 9, bytes.begin() + 13);
  bytes.insert(bytes.begin() + 9, meters.begin(), meters.end());
  Root::AudioEngineRTInfo back;
  EXPECT_EQ(read_from(back, bytes), 0);
  ASSERT_EQ(back._sig_meter_map.size(), 1u);
  EXPECT_EQ(back._sig_meter_map.begin()->second._max_val_arr, std::vector<float>{0.5f});
}

} // namespace
