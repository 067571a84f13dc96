// The schema's observer base takes from the server only the root's server
// signals; a server signal with a local number reaches no handler.

#include "ModelTestKit.h"

#include "kiv/tessor/model/SchemaObserver.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;

class CountingObserver : public SchemaObserver {
public:
  std::vector<std::uint32_t> _handled;

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *, std::uint32_t type, const kiv::vorl::DataMaster &) override {
    _handled.push_back(type);
  }
};

TEST(SchemaObserver, AServerSignalWithALocalNumberReachesNoHandler) {
  RecordingSlot slot;
  ModelClient client(slot);
  CountingObserver observer;
  Root &root = client.use_root();
  kiv::test::LogCapture cap;
  for (std::uint32_t type : {14u, 30u, 999u, 1006u}) {
    observer.signal_server(&root, type, kiv::vorl::DataMaster());
  }
  observer.signal_server(nullptr, 1001, kiv::vorl::DataMaster());
  observer.signal_server(&root._tempo_coll, 1001, kiv::vorl::DataMaster());
  EXPECT_TRUE(observer._handled.empty());
  EXPECT_TRUE(cap.contains("SchemaObserver::signal_server(): Signal 14 from the server dropped."));
  for (std::uint32_t type : {1000u, 1005u}) {
    observer.signal_server(&root, type, kiv::vorl::DataMaster());
  }
  EXPECT_EQ(observer._handled, (std::vector<std::uint32_t>{1000, 1005}));
  observer.signal(&root, 14, kiv::vorl::DataMaster());
  EXPECT_EQ(observer._handled.back(), 14u) << "a replica's own signals pass";
}

TEST(SchemaObserver, TheRealTimeReportIsSentAndDecoded) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root::AudioEngineRTInfo info;
  info._playhead_pos = 2.5;
  info._playhead_jump_flag = true;
  info._midi_event_map[7]._dev_index = 3;
  EXPECT_TRUE(client.use_root().signal_audio_engine_rt_info(info));
  ASSERT_EQ(slot._ctl_msgs.size(), 1u);
  const auto &bytes = slot._ctl_msgs[0]._bytes;
  const kiv::vorl::DataMaster payload =
      kiv::vorl::test::data_of(std::vector<std::uint8_t>(bytes.begin() + 16, bytes.end()));
  Root::AudioEngineRTInfo back;
  Root::get_signal_audio_engine_rt_info(back, payload);
  EXPECT_EQ(back._playhead_pos, 2.5);
  EXPECT_TRUE(back._playhead_jump_flag);
  ASSERT_EQ(back._midi_event_map.count(7), 1u);
  EXPECT_EQ(back._midi_event_map[7]._dev_index, 3);
}

TEST(SchemaObserver, SignDataAnswersAreDecodedUpToTheFirstCut) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  out.write(std::uint32_t{3});
  Root::SignData data;
  data._key = "k";
  data._url = "u";
  data.write(out);
  data.write(out);
  bytes.resize(bytes.size() - 2);
  std::list<Root::SignData> list;
  Root::get_signal_server_sign_data(list, kiv::vorl::test::data_of(bytes));
  EXPECT_EQ(list.size(), 1u);
  const std::vector<std::uint8_t> lying = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  list.clear();
  Root::get_signal_server_sign_data(list, kiv::vorl::test::data_of(lying));
  EXPECT_TRUE(list.empty());
}

} // namespace
