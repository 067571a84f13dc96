// The records the main program and the engine exchange as signal payloads:
// their byte layouts, round trips, readers over cut and lying bytes, and
// the root's signals that carry them.

#include "ModelTestKit.h"

#include "kiv/tessor/model/BounceInfo.h"
#include "kiv/tessor/model/RecordingInfo.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/SchemaObserver.h"
#include "kiv/tessor/model/SelectionChangeInfo.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/DataMaster.h"
#include "test_support/LogCapture.h"

#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using Bytes = std::vector<std::uint8_t>;

using kiv::tessor::model::test::bytes_of;
using kiv::tessor::model::test::list_bytes_of;
using kiv::tessor::model::test::payload_of;

BounceInfo make_bounce() {
  BounceInfo info;
  info._sample_freq = 48000.0;
  info._start_ts = 4.0;
  info._end_ts = 36.5;
  BounceInfo::Item item;
  item._plugin_ref = 0x0123456789ABCDEF;
  item._pin_nbr = 2;
  item._format = BounceInfo::Format_WAV_S24;
  item._conv = BounceInfo::Conv_OGG;
  item._ogg_encoding_vbr = 0.6f;
  item._mp3_bit_rate = 320;
  item._dst_path = "/tmp/mix.wav";
  item._cb_rack_ref = -7;
  item._reimport_flag = true;
  item._push_mix_down_flag = true;
  item._server_url = "https://example.invalid/";
  item._auth_token = "SECRET-AUTH";
  item._session_id = "s-1";
  item._soundcloud_push_mix_down_flag = true;
  item._soundcloud_access_token = "SECRET-SC";
  item._soundcloud_song_title = "Song";
  item._soundcloud_private_flag = true;
  info._item_list.push_back(item);
  item._format = BounceInfo::Format_INVALID;
  item._dst_path = "second";
  info._item_list.push_back(item);
  return info;
}

RecordingInfo make_recording() {
  RecordingInfo info;
  info._rec_position = 8.0;
  info._position = 7.5;
  info._duration = 4.0;
  info._plugin_ref = 0x1111;
  info._track_ref = 0x2222;
  info._sample_position = 0.25;
  info._sample_duration = 3.5;
  info._note_raw_data_list.push_back({0.5, 1.0, 60, 0.75});
  info._note_raw_data_list.push_back({1.5, 0.5, 64, 1.0});
  AutomationCurve::RawData curve;
  curve._dsp_identifier = "Dranvek#Genkiv.Gain.dsp";
  curve._plugin_scope = PluginScope_DRYWET;
  curve._param_index = 2;
  curve._point_list.emplace_back(0.0, 0.5, kiv::lurn::ParamPoint::Type_BREAK);
  curve._point_list.emplace_back(2.0, 1.0, kiv::lurn::ParamPoint::Type_CURVE);
  info._curve_raw_data_list.push_back(curve);
  const std::uint8_t cc[] = {0xB0, 7, 100};
  info._midi_event_raw_data_list.emplace_back(0.25, cc, sizeof(cc));
  return info;
}

void expect_same(const BounceInfo &a, const BounceInfo &b) {
  EXPECT_EQ(bytes_of(a), bytes_of(b));
  ASSERT_EQ(a._item_list.size(), b._item_list.size());
  EXPECT_EQ(a._item_list.back()._auth_token, b._item_list.back()._auth_token);
}

TEST(ExchangeRecords, ADefaultBounceInfoIs28Bytes) {
  const Bytes bytes = bytes_of(BounceInfo());
  Bytes expected = {0x40, 0xE5, 0x88, 0x80, 0, 0, 0, 0};
  expected.resize(28, 0);
  EXPECT_EQ(bytes, expected);
}

TEST(ExchangeRecords, ADefaultItemWrites255ForItsFormatAnd512ForItsBitRate) {
  const Bytes bytes = bytes_of(BounceInfo::Item());
  // Plug-in 0, pin -1, format, conversion, vbr 1.0f, bit rate.
  ASSERT_GE(bytes.size(), 26u);
  EXPECT_EQ(bytes[16], 0xFF);
  EXPECT_EQ(bytes[17], 0x00);
  EXPECT_EQ(Bytes(bytes.begin() + 18, bytes.begin() + 22), (Bytes{0x3F, 0x80, 0, 0}));
  EXPECT_EQ(Bytes(bytes.begin() + 22, bytes.begin() + 26), (Bytes{0, 0, 0x02, 0}));
  BounceInfo::Item read;
  read._format = BounceInfo::Format_WAV_S16;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(read.read(in), 0);
  EXPECT_EQ(static_cast<int>(read._format), 255) << "names no format either";
  EXPECT_TRUE(in.empty());
}

TEST(ExchangeRecords, ABounceInfoAndItsResultComeBackAsWritten) {
  const BounceInfo info = make_bounce();
  const Bytes bytes = bytes_of(info);
  BounceInfo read;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(read.read(in), 0);
  EXPECT_TRUE(in.empty());
  expect_same(read, info);
  EXPECT_EQ(read._item_list.front()._ogg_encoding_vbr, 0.6f);
  EXPECT_EQ(static_cast<int>(read._item_list.back()._format), 255);

  BounceDoneInfo done;
  EXPECT_EQ(bytes_of(done), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  done._err = 0;
  done._soundcloud_song_id = 42;
  BounceDoneInfo done_read;
  const Bytes done_bytes = bytes_of(done);
  kiv::util::BinaryStreamInput done_in(done_bytes);
  EXPECT_EQ(done_read.read(done_in), 0);
  EXPECT_EQ(done_read._err, 0);
  EXPECT_EQ(done_read._soundcloud_song_id, 42);
}

TEST(ExchangeRecords, ABounceInfoCutAtEveryByteReadsWhatIsThereAndTheSignalIsDropped) {
  const Bytes bytes = bytes_of(make_bounce());
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    BounceInfo read;
    kiv::util::BinaryStreamInput in(part);
    EXPECT_EQ(read.read(in), 0);
    EXPECT_LE(read._item_list.size(), 1u) << "the item being read is dropped";
    BounceInfo received;
    received._end_ts = 99.0;
    kiv::test::LogCapture cap;
    EXPECT_FALSE(Root::get_signal_bounce(received, payload_of(part)));
    EXPECT_EQ(received._end_ts, 99.0);
    EXPECT_TRUE(received._item_list.empty());
    EXPECT_TRUE(cap.contains("Root::get_signal_bounce(): Payload cut short, dropped."));
    for (const auto &line : cap.lines()) {
      EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
    }
  }
  Bytes longer = bytes;
  longer.push_back(0);
  BounceInfo received;
  kiv::test::LogCapture cap;
  EXPECT_FALSE(Root::get_signal_bounce(received, payload_of(longer)));
  EXPECT_TRUE(cap.contains("Root::get_signal_bounce(): 1 bytes left over, payload dropped."));
  EXPECT_EQ(cap.lines().size(), 1u);
  EXPECT_TRUE(Root::get_signal_bounce(received, payload_of(bytes)));
  expect_same(received, make_bounce());
}

TEST(ExchangeRecords, ALyingItemCountAllocatesNothing) {
  Bytes bytes = bytes_of(BounceInfo());
  bytes[24] = bytes[25] = bytes[26] = bytes[27] = 0xFF;
  BounceInfo read;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(read.read(in), 0);
  EXPECT_TRUE(read._item_list.empty());
  EXPECT_FALSE(Root::get_signal_bounce(read, payload_of(bytes)));

  Bytes recordings = {0xFF, 0xFF, 0xFF, 0xFF};
  std::list<RecordingInfo> infos;
  EXPECT_FALSE(Root::get_signal_new_recording(infos, payload_of(recordings)));
  EXPECT_TRUE(infos.empty());
}

TEST(ExchangeRecords, ARecordingWritesTheTrackBeforeThePluginAndItsGuidWithoutCount) {
  const RecordingInfo info = make_recording();
  const Bytes bytes = bytes_of(info);
  EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 32), (Bytes{0, 0, 0, 0, 0, 0, 0x22, 0x22}));
  EXPECT_EQ(Bytes(bytes.begin() + 32, bytes.begin() + 40), (Bytes{0, 0, 0, 0, 0, 0, 0x11, 0x11}));
  const auto &guid = info._sample_id.use_bytes();
  EXPECT_EQ(Bytes(bytes.begin() + 40, bytes.begin() + 56), Bytes(guid.begin(), guid.end()));
  // Two 28-byte notes after the two sample doubles and their count.
  EXPECT_EQ(Bytes(bytes.begin() + 72, bytes.begin() + 76), (Bytes{0, 0, 0, 2}));

  RecordingInfo read;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(read.read(in), 0);
  EXPECT_TRUE(in.empty());
  EXPECT_EQ(bytes_of(read), bytes);
  EXPECT_EQ(read._track_ref, 0x2222);
  EXPECT_EQ(read._plugin_ref, 0x1111);
  EXPECT_EQ(read._sample_id, info._sample_id);
  ASSERT_EQ(read._note_raw_data_list.size(), 2u);
  EXPECT_EQ(read._note_raw_data_list.back()._index, 64);
  ASSERT_EQ(read._curve_raw_data_list.size(), 1u);
  EXPECT_EQ(read._curve_raw_data_list.front()._point_list.size(), 2u);
  ASSERT_EQ(read._midi_event_raw_data_list.size(), 1u);
  EXPECT_EQ(read._midi_event_raw_data_list.front()._data[2], 100);
}

TEST(ExchangeRecords, RecordingsCutAtEveryByteAreDroppedWhole) {
  const std::list<RecordingInfo> infos = {make_recording(), make_recording()};
  const Bytes bytes = list_bytes_of(infos);
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    std::list<RecordingInfo> received;
    kiv::test::LogCapture cap;
    EXPECT_FALSE(Root::get_signal_new_recording(received, payload_of(part)));
    EXPECT_TRUE(received.empty());
    // The lenient reader never reads past the bytes either.
    if (cut >= 4) {
      RecordingInfo lenient;
      kiv::util::BinaryStreamInput in(part.data() + 4, static_cast<std::uint32_t>(cut - 4));
      EXPECT_EQ(lenient.read(in), 0);
    }
  }
  std::list<RecordingInfo> received;
  EXPECT_TRUE(Root::get_signal_new_recording(received, payload_of(bytes)));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(list_bytes_of(received), bytes);
}

TEST(ExchangeRecords, ASampleInfoWritesACountOf16BeforeItsGuidAndRefusesAnyOther) {
  SampleInfo info;
  info._name = "kick.wav";
  const Bytes bytes = bytes_of(info);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0, 0, 0, 16}));
  const auto &guid = info._guid.use_bytes();
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 20), Bytes(guid.begin(), guid.end()));
  for (std::uint8_t count : {0, 15, 17, 0xFF}) {
    Bytes other = bytes;
    other[3] = count;
    SampleInfo read;
    const kiv::sys::Guid before = read._guid;
    kiv::util::BinaryStreamInput in(other);
    EXPECT_NE(read.read(in), 0) << int(count);
    EXPECT_EQ(read._guid, before);
  }
}

TEST(ExchangeRecords, ATwoSecondSampleAt120IsStretchedTo60AndOneWithoutTempoIsPlacedAsItIs) {
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) { root.ext_add_tempo(0.0, 60.0); });
  SampleInfo info;
  info._sample_rate = 44100.0;
  info._nbr_sample = 88200;
  info._nbr_sample_orig = 88200;
  info._chn_cnt = 2;
  info._tempo = 120.0;
  info.stretch(client.use_root(), 0.0);
  EXPECT_EQ(info._bpf_time_s_arr, (std::vector<double>{0.0}));
  EXPECT_EQ(info._bpf_sval_arr, (std::vector<double>{2.0}));
  EXPECT_EQ(info._tempo, 60.0);
  EXPECT_EQ(info._nbr_sample, 176841);
  EXPECT_NEAR(info._duration, 176841.0 / 44100.0, 1e-9) << "beats at 60 per minute";
  EXPECT_TRUE(info.is_valid());

  SampleInfo plain;
  plain._sample_rate = 44100.0;
  plain._nbr_sample = 88200;
  plain._nbr_sample_orig = 88200;
  plain.stretch(client.use_root(), 0.0);
  EXPECT_FALSE(plain.is_stretched());
  EXPECT_EQ(plain._nbr_sample, 88200);
  EXPECT_NEAR(plain._duration, 2.0, 1e-9);
  SampleInfo fresh;
  const kiv::sys::Guid guid = fresh._guid;
  EXPECT_FALSE(fresh.reset());
  EXPECT_EQ(fresh._guid, guid);
}

TEST(ExchangeRecords, SamplesToAddCutOrWithBytesLeftAreDropped) {
  SampleInfo sample;
  sample._file_path = "/a/b.wav";
  sample._nbr_sample = 1000;
  const std::list<SampleAddInfo> infos = {SampleAddInfo(sample)};
  const Bytes bytes = list_bytes_of(infos);
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    std::list<SampleAddInfo> received;
    kiv::test::LogCapture cap;
    EXPECT_FALSE(Root::get_signal_add_samples(received, payload_of(part))) << cut;
    EXPECT_TRUE(received.empty());
  }
  Bytes longer = bytes;
  longer.push_back(1);
  std::list<SampleAddInfo> received;
  {
    kiv::test::LogCapture cap;
    EXPECT_FALSE(Root::get_signal_add_samples(received, payload_of(longer)));
  }
  EXPECT_TRUE(Root::get_signal_add_samples(received, payload_of(bytes)));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received.front()._sample_info._file_path, "/a/b.wav");
  EXPECT_EQ(received.front()._sample_info._guid, sample._guid);
  EXPECT_NE(received.front()._original_sample_info._guid, sample._guid);
}

// The ramp's shape: a class reference and two points.
struct Ramp {
  std::int64_t _pattern_class_ref;
  double _position_0;
  double _velocity_0;
  double _position_1;
  double _velocity_1;
};

TEST(ExchangeRecords, ASelectionChangeOfADoubleIs24BytesWithItsValueLittleEndian) {
  SelectionChangeInfo info;
  EXPECT_EQ(info.get_change_type(), -1);
  info.set(15, 1.5);
  const Bytes bytes = bytes_of(info);
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0, 0, 0, 15}));
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 12), (Bytes{0, 0, 0, 8}));
  EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 20), (Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  std::uint32_t tag = 0;
  std::memcpy(&tag, bytes.data() + 4, 4);
  EXPECT_EQ(tag, SelectionChangeInfo::DataType_DOUBLE) << "a small number, not an address";

  SelectionChangeInfo read;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(read.read(in), 0);
  EXPECT_EQ(read.get_change_type(), 15);
  EXPECT_EQ(read.use_data<double>(), 1.5);
  EXPECT_EQ(bytes_of(read), bytes);
}

TEST(ExchangeRecords, EachChangeTypeTakesItsOwnValueSize) {
  struct Case {
    int change;
    std::function<void(SelectionChangeInfo &)> set;
    std::size_t size;
  };
  const Case cases[] = {
      {0, [](auto &i) { i.set(0, 2.0); }, 8},
      {16, [](auto &i) { i.set(16, std::int64_t{-3}); }, 8},
      {24, [](auto &i) { i.set(24, std::int32_t{0}); }, 4},
      {26, [](auto &i) { i.set(26, true); }, 1},
      {23, [](auto &i) { i.set(23, Ramp{5, 1.0, 0.5, 2.0, 1.0}); }, 40},
  };
  for (const Case &c : cases) {
    SelectionChangeInfo info;
    c.set(info);
    EXPECT_EQ(info.use_bytes().size(), c.size) << c.change;
    EXPECT_EQ(SelectionChangeInfo::get_data_size(c.change), c.size);
    const Bytes bytes = bytes_of(info);
    SelectionChangeInfo read;
    kiv::util::BinaryStreamInput in(bytes);
    read.read(in);
    EXPECT_EQ(read.get_change_type(), c.change);
  }
  SelectionChangeInfo ramp;
  ramp.set(23, Ramp{5, 1.0, 0.5, 2.0, 1.0});
  EXPECT_EQ(ramp.use_data<Ramp>()._position_1, 2.0);
  EXPECT_EQ(ramp.use_data<double>(), 0.0) << "a value read as the wrong size is zero";
}

TEST(ExchangeRecords, AChangeWhoseByteCountDoesNotFitItsTypeIsIgnored) {
  SelectionChangeInfo info;
  info.set(26, true); // one byte
  Bytes bytes = bytes_of(info);
  bytes[3] = 15; // a move, which takes a double
  SelectionChangeInfo read;
  read.set(0, 7.0);
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(read.read(in), 0);
  EXPECT_EQ(read.get_change_type(), -1);
  EXPECT_TRUE(read.use_bytes().empty());
  bytes[3] = 99; // no such change
  kiv::util::BinaryStreamInput in2(bytes);
  read.read(in2);
  EXPECT_EQ(read.get_change_type(), -1);

  const Bytes whole = bytes_of(info);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SelectionChangeInfo part_read;
    part_read.set(0, 7.0);
    kiv::util::BinaryStreamInput part(whole.data(), static_cast<std::uint32_t>(cut));
    EXPECT_NE(part_read.read_checked(part), 0);
    EXPECT_EQ(part_read.use_data<double>(), 7.0) << "a cut record changes nothing";
  }
}

TEST(ExchangeRecords, TheRootSendsEachRecordUnderItsNumberToThisProgramOnly) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root &root = client.use_root();
  slot.clear();
  const BounceInfo bounce = make_bounce();
  BounceDoneInfo done;
  done._err = 0;
  const std::list<RecordingInfo> recordings = {make_recording()};
  const std::list<SampleAddInfo> samples = {SampleAddInfo(SampleInfo())};
  root.signal_new_recording(recordings);
  root.signal_bounce(bounce);
  root.signal_bounce_done(done);
  root.signal_add_samples(samples);
  const auto sent = kiv::tessor::model::test::take_signals(slot);
  ASSERT_EQ(sent.size(), 4u);
  const std::uint32_t types[] = {6, 7, 8, 14};
  const Bytes payloads[] = {list_bytes_of(recordings), bytes_of(bounce), bytes_of(done), list_bytes_of(samples)};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sent[i]._ref, root.get_ref());
    EXPECT_EQ(sent[i]._type, types[i]);
    EXPECT_EQ(sent[i]._payload, payloads[i]);
    EXPECT_TRUE(sent[i]._local_flag);
    EXPECT_FALSE(sent[i]._network_flag);
  }
  BounceDoneInfo done_read;
  EXPECT_TRUE(Root::get_signal_bounce_done(done_read, payload_of(sent[2]._payload)));
  EXPECT_EQ(done_read._err, 0);
}

class BounceObserver : public SchemaObserver {
public:
  std::vector<std::uint32_t> _handled;

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *, std::uint32_t type, const kiv::vorl::DataMaster &) override {
    _handled.push_back(type);
  }
};

TEST(ExchangeRecords, ARenderOrderFromTheServerReachesNoHandlerAndLogsNoToken) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root &root = client.use_root();
  BounceObserver observer;
  kiv::test::LogCapture cap;
  observer.signal_server(&root, Root::Signal_BOUNCE, payload_of(bytes_of(make_bounce())));
  EXPECT_TRUE(observer._handled.empty());
  EXPECT_EQ(cap.lines().size(), 1u);
  for (const auto &line : cap.lines()) {
    EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
  }
}

} // namespace
