// A project document in its file form: written by one replica, read by
// another and written again, byte for byte.

#include "ModelTestKit.h"
#include "SlotTestKit.h"
#include "test_support/TempDir.h"

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/Master.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/RackAudioOutput.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::tessor::model::test::SilentServerLayer;
using kiv::vorl::Args;
using Bytes = std::vector<std::uint8_t>;

std::string text_of(const kiv::vorl::DocumentClient::BytesSptr &doc_sptr) {
  return doc_sptr.get() != nullptr ? std::string(doc_sptr->begin(), doc_sptr->end()) : std::string();
}

// A small project touching most kinds of member: racks with a plug-in, a
// track with a pattern instance, a note, an automation point, tempo,
// signature, a sample and the user's client data.
void fill(ModelClient &client) {
  client.session([](Root &root) {
    Args tempo_args;
    tempo_args.push(0.0).push(120.0);
    root._tempo_coll.insert(tempo_args);
    Args signature_args;
    signature_args.push(0.0).push(std::int64_t{3}).push(std::int64_t{4});
    root._signature_coll.insert(signature_args);
    Args none;
    root._rack_arr.insert<RackAudioOutput>(root._rack_arr.end(), none);
    Rack &master = *root._rack_arr.insert<Master>(root._rack_arr.end(), none);
    master._display_name.set(std::string("Master \"main\""));
    Args plugin_args;
    plugin_args.push(std::string("Volume")).push(std::string("Dranvek#Genkiv.MixSt.dsp"));
    Plugin &plugin = *master._plugin_arr.insert(master._plugin_arr.end(), plugin_args);
    plugin._gain = -0.0;
    plugin._dry_wet = 0.5;
    const std::uint8_t params[] = {0x3F, 0xE0, 0, 0, 0, 0, 0, 0};
    plugin._params_global.set(params, sizeof(params));
    Args track_args;
    track_args.push(true);
    Track &track = *plugin._track_arr.insert(plugin._track_arr.end(), track_args);
    track._name.set(std::string("Bass line"));
    PatternClass &pattern_class = *plugin._pattern_class_coll.insert<PatternClassKbd>(none);
    pattern_class._name.set(std::string("Intro"));
    Args group_args;
    group_args.push(std::string("Dranvek#Genkiv.MixSt.dsp"));
    TemporalEventGroup &group = *pattern_class._temporal_event_group_coll.insert<TemporalEventGroupKbdNote>(group_args);
    auto &note = static_cast<NoteKbd &>(*group._temporal_event_coll.insert<NoteKbd>(none));
    note._position = 1.5;
    note._duration = 0.25;
    note._index = 60;
    note._velocity = 0.75;
    Args curve_args;
    curve_args.push(std::string("Dranvek#Genkiv.MixSt.dsp")).push(std::int64_t{1}).push(std::int64_t{2});
    TemporalEventGroup &curve = *pattern_class._temporal_event_group_coll.insert<AutomationCurve>(curve_args);
    auto &point = static_cast<AutomationPoint &>(*curve._temporal_event_coll.insert<AutomationPoint>(none));
    point._value = 0.125;
    point._type = kiv::lurn::ParamPoint::Type_CURVE;
    Args instance_args;
    instance_args.push(pattern_class.get_ref()).push(4.0).push(8.0).push(0.0).push(4.0).push(0.0).push(false);
    track._temporal_event_coll.insert<PatternInstanceKbd>(instance_args);
    const std::vector<std::uint8_t> guid(16, 0xAB);
    Args sample_args;
    sample_args.push(guid).push(std::string("kick.wav")).push(std::int64_t{44100}).push(std::int64_t{2});
    root._sample_coll.insert(sample_args);
    Args client_args;
    client_args.push(std::string("tester")).push(std::int64_t{0}).push(30.0).push(24.0).push(90.0).push(96.0);
    root._client_data_coll.insert(client_args);
  });
  client.approve_all(5);
}

// The file as a server stores it: plain text.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SchemaFile, AFileWrittenByOneServerIsReadAndWrittenAgainByAnotherByteForByte) {
  RecordingSlot source_slot;
  ModelClient source(source_slot);
  fill(source);
  const std::string written = text_of(source.write_document());
  ASSERT_EQ(written.compare(0, 4, "zlib"), 0);

  kiv::test::TempDir dir;
  SilentServerLayer first_layer;
  kiv::vorl::DocumentServer first(first_layer);
  ASSERT_EQ(first.read_mem(reinterpret_cast<const std::uint8_t *>(written.data()),
                           static_cast<std::uint32_t>(written.size())),
            0);
  ASSERT_EQ(first.write_disk((dir / "first.ktf").c_str()), 0);

  SilentServerLayer second_layer;
  kiv::vorl::DocumentServer second(second_layer);
  ASSERT_EQ(second.read_disk((dir / "first.ktf").c_str()), 0);
  ASSERT_EQ(second.write_disk((dir / "second.ktf").c_str()), 0);

  const std::string first_text = read_file(dir / "first.ktf");
  ASSERT_EQ(first_text.compare(0, 8, "%KTF-1.0"), 0);
  EXPECT_NE(first_text.find("/Version KivTessor.Beta.Rev71280"), std::string::npos);
  EXPECT_NE(first_text.find("kiv.tessor.PatternInstanceKbd"), std::string::npos);
  EXPECT_EQ(read_file(dir / "second.ktf"), first_text);
}

TEST(SchemaFile, AReplicaReadsTheDocumentWithEveryValue) {
  RecordingSlot source_slot;
  ModelClient source(source_slot);
  fill(source);
  const std::string written = text_of(source.write_document());

  RecordingSlot reader_slot;
  ModelClient reader(reader_slot, ModelClient::Start::empty, 4, 0, "reader");
  ASSERT_EQ(reader.read_document(kiv::vorl::test::data_of(Bytes(written.begin(), written.end()))), 0);
  ASSERT_NE(reader.root(), nullptr);
  // The same objects and values; only the trailer names the writing user.
  const std::string source_text = kiv::vorl::test::document_text(written);
  const std::string reader_text = kiv::vorl::test::document_text(text_of(reader.write_document()));
  EXPECT_EQ(reader_text.substr(0, reader_text.find("/User")), source_text.substr(0, source_text.find("/User")));

  Root &root = reader.use_root();
  EXPECT_EQ(root._rack_arr.size(), 2u);
  EXPECT_EQ(root._tempo_coll.size(), 1u);
  EXPECT_EQ(root._sample_coll.size(), 1u);
  ASSERT_EQ(root._client_data_coll.size(), 1u);
  const ClientData &client_data = *root._client_data_coll.begin();
  EXPECT_EQ(client_data._user_name.to_string(), "tester");
  EXPECT_EQ(static_cast<double>(client_data._view_sequence_info._metrics._metrics_detailed._y_scale), 96.0);
}

} // namespace
