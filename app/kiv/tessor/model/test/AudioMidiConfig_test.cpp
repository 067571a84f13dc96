// A user's audio configuration and MIDI devices, carried by cues: what one
// replica fires, every replica rebuilds; the pin names; the recording
// options' bytes.

#include "ModelTestKit.h"

#include "kiv/tessor/model/ClientAudioMidiData.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/DataMaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using Bytes = std::vector<std::uint8_t>;

struct ConfigDoc {
  RecordingSlot slot;
  ModelClient client;
  ClientAudioMidiData *self = nullptr;

  explicit ConfigDoc(int user_id = 3) : client(slot, ModelClient::Start::with_root, user_id) {
    client.session([&](Root &root) { self = &*root.ext_add_client_audio_midi_data(); });
  }
  void edit(const std::function<void(ClientAudioMidiData &)> &op) {
    client.input([&](Root &) { op(*self); });
  }
  // What this replica sent, played into another replica as the server would.
  void carry_to(ModelClient &other, std::size_t from = 0) {
    std::int64_t rev = 100;
    const auto txs = slot.network_txs();
    for (std::size_t i = from; i < txs.size(); ++i) {
      other.incoming_transaction(kiv::vorl::test::data_of(txs[i]._bytes), txs[i]._desc.get_tx_id(), ++rev);
    }
  }
};

const AudioConfig::IoPinConf PINS = {{{0, 1}}, {{0, 1}, {2, 3}}};

void set_config(ClientAudioMidiData &data, const std::string &engine, double rate) {
  data.tx_set_audio_config(engine, "in", "out", rate, 256, 32, PINS);
}

std::vector<std::string> names_of(const ClientAudioMidiData &data) {
  std::vector<std::string> names;
  for (const MidiDevice &device : data.use_midi_device_arr()) {
    names.push_back(device.get_api_name() + "/" + device.get_device_name() + (device.is_enabled() ? "+" : "-"));
  }
  return names;
}

TEST(AudioMidiConfig, ADeviceAddedTwiceStaysOneEntryWithTheSecondFlag) {
  ConfigDoc doc;
  doc.edit([](ClientAudioMidiData &d) { d.tx_add_midi_device("Keys", "ALSA", true); });
  doc.edit([](ClientAudioMidiData &d) { d.tx_add_midi_device("Keys", "ALSA", false); });
  EXPECT_EQ(names_of(*doc.self), (std::vector<std::string>{"ALSA/Keys-"}));
  doc.edit([](ClientAudioMidiData &d) { d.tx_enable_midi_device("Keys", "ALSA", true); });
  doc.edit([](ClientAudioMidiData &d) { d.tx_enable_midi_device("Pads", "ALSA", true); });
  EXPECT_EQ(names_of(*doc.self), (std::vector<std::string>{"ALSA/Keys+"})) << "an unlisted device is not added";
}

TEST(AudioMidiConfig, AfterAClearDevicesComeInTheOrderAdded) {
  ConfigDoc doc;
  doc.edit([](ClientAudioMidiData &d) { d.tx_add_midi_device("Old", "JACK", true); });
  doc.edit([](ClientAudioMidiData &d) {
    d.tx_clear_midi_device_arr();
    d.tx_add_midi_device("A", "ALSA", true);
    d.tx_add_midi_device("B", "ALSA", false);
  });
  EXPECT_EQ(names_of(*doc.self), (std::vector<std::string>{"ALSA/A+", "ALSA/B-"}));
  EXPECT_EQ(doc.self->get_midi_device_index("B", "ALSA"), 1);
  EXPECT_EQ(doc.self->get_midi_device_index("ALSA", "B"), -1);
  EXPECT_EQ(doc.self->get_midi_device_index("Old", "JACK"), -1);
  EXPECT_FALSE(doc.self->midi_device_arr_changed()) << "the change has been told";

  // Another replica rebuilds the same list from the cues.
  RecordingSlot other_slot;
  ModelClient other(other_slot, ModelClient::Start::with_root, 5, 0, "bob");
  doc.carry_to(other);
  const ClientAudioMidiData *mirror = nullptr;
  for (const ClientAudioMidiData &d : other.use_root()._client_audio_midi_data_coll) {
    mirror = &d;
  }
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(names_of(*mirror), (std::vector<std::string>{"ALSA/A+", "ALSA/B-"}));
  EXPECT_EQ(other.use_root().get_self_client_audio_midi_data_ptr(), nullptr) << "it is not bob's";
}

TEST(AudioMidiConfig, OfTwoConfigurationsInOneChangeTheSecondWinsAndTheOldOneHoldsUntilPostSync) {
  ConfigDoc doc;
  doc.edit([](ClientAudioMidiData &d) { set_config(d, "first", 44100.0); });
  ASSERT_EQ(doc.self->use_audio_config().get_audio_engine(), "first");
  std::string seen_new;
  std::string seen_old;
  bool seen_changed = false;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &root) {
    ClientAudioMidiData *d = dynamic_cast<Root &>(root).get_self_client_audio_midi_data_ptr();
    seen_new = d->use_audio_config().get_audio_engine();
    seen_old = d->use_old_audio_config().get_audio_engine();
    seen_changed = d->audio_config_changed();
  };
  doc.client.bind(observer);
  doc.client.input([&](Root &) {
    set_config(*doc.self, "second", 48000.0);
    set_config(*doc.self, "third", 96000.0);
  });
  EXPECT_EQ(seen_new, "third");
  EXPECT_EQ(seen_old, "first");
  EXPECT_TRUE(seen_changed);
  EXPECT_EQ(doc.self->use_old_audio_config().get_audio_engine(), "third") << "after post_sync";
  EXPECT_FALSE(doc.self->audio_config_changed());
  const AudioConfig &config = doc.self->use_audio_config();
  EXPECT_EQ(config.get_sample_freq(), 96000.0);
  EXPECT_EQ(config.get_latency(), 256);
  EXPECT_EQ(config.get_sup_latency(), 32);
  EXPECT_EQ(config.get_device(1), "out");
  EXPECT_EQ(config.get_device(0), "in");
  EXPECT_EQ(config.use_io_pin_conf(), PINS);
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

TEST(AudioMidiConfig, PinsAreNamedByTheirChannels) {
  AudioConfig config;
  config.set("e", "i", "o", 44100.0, 0, 0, PINS);
  struct Case {
    std::int64_t pin;
    kiv::dsp::PinDir dir;
    const char *name;
  };
  const Case cases[] = {
      {0, kiv::dsp::PinDir_OUT, "Output #1 (1|2)"}, {1, kiv::dsp::PinDir_OUT, "Output #2 (3|4)"},
      {-1, kiv::dsp::PinDir_OUT, "Output #-1 (invalid)"}, {2, kiv::dsp::PinDir_OUT, "Output #2 (invalid)"},
      {0, kiv::dsp::PinDir_IN, "Input #1 (1|2)"},        {1, kiv::dsp::PinDir_IN, "Input #1 (invalid)"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(config.get_pin_name(c.pin, c.dir), c.name);
  }
  EXPECT_EQ(config.get_output_pin_name(1), "Output #2 (3|4)");
  EXPECT_TRUE(config.is_output_pin_valid(1));
  EXPECT_FALSE(config.is_input_pin_valid(1));
  EXPECT_FALSE(config.is_pin_valid(-1, kiv::dsp::PinDir_IN));
  AudioConfig one;
  one.set("e", "i", "o", 44100.0, 0, 0, {{{2, 3}}, {{2, 3}}});
  EXPECT_EQ(one.get_output_pin_name(0), "Output #1 (3|4)");
  AudioConfig empty_pin;
  empty_pin.set("e", "i", "o", 44100.0, 0, 0, {{{}}, {}});
  EXPECT_EQ(empty_pin.get_input_pin_name(0), "Input #1 (");
  EXPECT_TRUE(config != one);
  AudioConfig same = config;
  EXPECT_FALSE(config != same);
}

TEST(AudioMidiConfig, ADefaultRecordConfigIsSixBytes) {
  RecordConfig config;
  Bytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  config.write(out);
  EXPECT_EQ(bytes, (Bytes{0, 0, 0, 1, 0, 1}));
  RecordConfig read;
  read._preroll_bar_count = 7;
  const Bytes other = {0, 0, 0, 2, 5, 0};
  kiv::util::BinaryStreamInput in(other);
  EXPECT_EQ(read.read(in), 0);
  EXPECT_EQ(read._preroll_bar_count, 2);
  EXPECT_TRUE(read._preroll_flag) << "any non-zero byte";
  EXPECT_FALSE(read._arm_exclusive_flag);
  RecordConfig cut;
  kiv::util::BinaryStreamInput short_in(other.data(), 5);
  EXPECT_EQ(cut.read(short_in), 0);
  EXPECT_EQ(cut._preroll_bar_count, 2);
  EXPECT_TRUE(cut._arm_exclusive_flag) << "what the bytes cannot give stays";
}

TEST(AudioMidiConfig, ShortOrUnknownCueElementsAreIgnored) {
  ConfigDoc doc;
  doc.edit([](ClientAudioMidiData &d) { d.tx_add_midi_device("Keys", "ALSA", true); });
  doc.edit([](ClientAudioMidiData &d) { set_config(d, "kept", 44100.0); });
  doc.client.session([&](Root &) {
    const Bytes unknown = {0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const Bytes short_add = {0, 0, 0, 0, 0, 0, 0, 4, 'K'};
    const Bytes short_type = {0, 0};
    for (const Bytes *bytes : {&unknown, &short_add, &short_type}) {
      doc.self->_midi_device_cue.fire(bytes->data(), static_cast<std::uint32_t>(bytes->size()));
    }
    Bytes config_bytes;
    kiv::util::BinaryStreamOutput out(config_bytes);
    AudioConfig config;
    config.set("cut", "i", "o", 1.0, 0, 0, PINS);
    config.write(out);
    config_bytes.resize(config_bytes.size() - 1);
    doc.self->_audio_config_cue.fire(config_bytes.data(), static_cast<std::uint32_t>(config_bytes.size()));
    // A lying pin count.
    Bytes lying = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF};
    doc.self->_audio_config_cue.fire(lying.data(), static_cast<std::uint32_t>(lying.size()));
  });
  EXPECT_EQ(names_of(*doc.self), (std::vector<std::string>{"ALSA/Keys+"}));
  EXPECT_EQ(doc.self->use_audio_config().get_audio_engine(), "kept");
}

TEST(AudioMidiConfig, TheEngineRequestsItsConfigurationAndARescanBySignal) {
  ConfigDoc doc;
  doc.slot.clear();
  doc.self->signal_midi_device_rescan();
  doc.self->signal_request_init_audio_config("engine", "in", "out", 48000.0, 128, 0, PINS);
  const auto sent = kiv::tessor::model::test::take_signals(doc.slot);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]._type, 0u);
  EXPECT_TRUE(sent[0]._payload.empty());
  EXPECT_EQ(sent[1]._type, 1u);
  EXPECT_EQ(sent[1]._ref, doc.self->get_ref());
  kiv::vorl::DataMaster data;
  data.assign(kiv::mem::SharedPtr<Bytes>(new Bytes(sent[1]._payload)));
  AudioConfig config;
  ASSERT_TRUE(ClientAudioMidiData::get_signal_request_init_audio_config(config, data));
  EXPECT_EQ(config.get_audio_engine(), "engine");
  EXPECT_EQ(config.get_sample_freq(), 48000.0);
  EXPECT_EQ(config.use_output_pin_conf(), PINS.second);
}

TEST(AudioMidiConfig, NothingFiresWhileAnotherSessionIsOpen) {
  ConfigDoc doc;
  const std::size_t before = doc.slot.network_txs().size();
  doc.client.session([&](Root &) {
    set_config(*doc.self, "inside", 1.0);
    doc.self->tx_add_midi_device("K", "A", true);
  });
  EXPECT_LE(doc.slot.network_txs().size(), before + 1) << "at most the session's own transaction";
  EXPECT_EQ(doc.self->use_audio_config().get_audio_engine(), "");
  EXPECT_TRUE(doc.self->use_midi_device_arr().empty());
}

} // namespace

namespace {

TEST(AudioMidiConfig, TheSongsTimeMapRunsAtTheLocalSampleRate) {
  ConfigDoc doc;
  EXPECT_EQ(doc.client.use_root().get_silt().get_sample_freq(), 44100.0);
  doc.edit([](ClientAudioMidiData &d) { set_config(d, "JACK", 48000.0); });
  EXPECT_EQ(doc.client.use_root().get_silt().get_sample_freq(), 48000.0);
  // Another user's configuration is not the local one.
  RecordingSlot other_slot;
  ModelClient other(other_slot, ModelClient::Start::with_root, 5, 0, "bob");
  doc.carry_to(other);
  EXPECT_EQ(other.use_root().get_silt().get_sample_freq(), 44100.0);
}

} // namespace
