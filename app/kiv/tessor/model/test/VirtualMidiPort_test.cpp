// Which MIDI inputs feed a plug-in for one user: none, all, or one device
// named by its API and device names, resolved against the local device
// list.

#include "ModelTestKit.h"

#include "kiv/tessor/model/ClientAudioMidiData.h"
#include "kiv/tessor/model/ClientPluginData.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/VirtualMidiPort.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

struct PortDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  Plugin *plugin = nullptr;
  ClientAudioMidiData *devices = nullptr;

  PortDoc() {
    client.session([&](Root &root) {
      root.ext_add_client_data();
      devices = &*root.ext_add_client_audio_midi_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args plugin_args;
      plugin_args.push(std::string("Synth")).push(std::string("Dranvek#Genkiv.Squell.dsp"));
      plugin = &*rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
      plugin->ext_enable(true);
    });
    client.input([&](Root &) {
      devices->tx_add_midi_device("Keys", "ALSA", true);
      devices->tx_add_midi_device("keys", "ALSA", true);
      devices->tx_add_midi_device("Keys", "JACK", true);
    });
  }
  ClientPluginData &record() { return *plugin->use_self_client_data(); }
  VirtualMidiPort &port() { return record().use_virtual_midi_port(); }
  void edit(const std::function<void(VirtualMidiPort &)> &op) {
    client.session([&](Root &) { op(port()); });
  }
};

TEST(VirtualMidiPort, ANewPortTakesAllDevicesAndResolvesToNone) {
  PortDoc doc;
  EXPECT_EQ(doc.port().get_type(), VirtualMidiPort::Type_ALL);
  EXPECT_EQ(doc.port().get_midi_device_ptr(), nullptr);
  EXPECT_EQ(doc.plugin->get_virtual_midi_port_type(), VirtualMidiPort::Type_ALL);
}

TEST(VirtualMidiPort, OneDeviceResolvesByItsExactNames) {
  PortDoc doc;
  doc.edit([](VirtualMidiPort &p) { p.ext_set_midi_device(MidiDevice("Keys", "JACK", false)); });
  EXPECT_EQ(doc.port().get_type(), VirtualMidiPort::Type_SINGLE);
  const MidiDevice *device = doc.port().get_midi_device_ptr();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device, &doc.devices->use_midi_device_arr()[2]);
  EXPECT_EQ(doc.plugin->get_midi_device_ptr(), device);

  // Unplugged: only a device named in another letter case is left.
  doc.client.input([&](Root &) {
    doc.devices->tx_clear_midi_device_arr();
    doc.devices->tx_add_midi_device("keys", "JACK", true);
  });
  EXPECT_EQ(doc.port().get_midi_device_ptr(), nullptr);
  // Plugged in again: the same names resolve again.
  doc.client.input([&](Root &) { doc.devices->tx_add_midi_device("Keys", "JACK", true); });
  ASSERT_NE(doc.port().get_midi_device_ptr(), nullptr);
  EXPECT_EQ(doc.port().get_midi_device_ptr()->get_device_name(), "Keys");
}

TEST(VirtualMidiPort, AllOrNoneAfterOneDeviceClearsBothNames) {
  PortDoc doc;
  doc.edit([](VirtualMidiPort &p) { p.ext_set_midi_device(MidiDevice("Keys", "ALSA", true)); });
  EXPECT_EQ(doc.port()._device_name.to_string(), "Keys");
  doc.edit([](VirtualMidiPort &p) { p.ext_set_all_midi_devices(); });
  EXPECT_EQ(doc.port().get_type(), VirtualMidiPort::Type_ALL);
  EXPECT_TRUE(doc.port()._api_name.get().empty());
  EXPECT_TRUE(doc.port()._device_name.get().empty());
  doc.edit([](VirtualMidiPort &p) { p.ext_set_midi_device(MidiDevice("Keys", "ALSA", true)); });
  doc.edit([](VirtualMidiPort &p) { p.ext_set_no_midi_device(); });
  EXPECT_EQ(doc.port().get_type(), VirtualMidiPort::Type_NONE);
  EXPECT_TRUE(doc.port()._device_name.get().empty());
  EXPECT_EQ(doc.port().get_midi_device_ptr(), nullptr);
}

TEST(VirtualMidiPort, ARemovedRecordsPortResolvesFromTheNamesItHad) {
  PortDoc doc;
  doc.edit([](VirtualMidiPort &p) { p.ext_set_midi_device(MidiDevice("Keys", "ALSA", true)); });
  ClientPluginData *record = &doc.record();
  const std::int64_t ref = record->get_ref();
  const MidiDevice *seen = nullptr;
  bool observed = false;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    // Found by reference: the record is gone after its removal's change.
    auto *removed = doc.client.get_object<ClientPluginData>(ref);
    if (removed != nullptr && removed->was_restored()) {
      observed = true;
      seen = removed->use_virtual_midi_port().get_midi_device_ptr();
    }
  };
  doc.client.bind(observer);
  doc.client.session([&](Root &) {
    auto it = doc.plugin->_client_data_coll.find(*record);
    doc.plugin->_client_data_coll.erase(it);
  });
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
  EXPECT_TRUE(observed);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->get_device_name(), "Keys");
  EXPECT_EQ(seen->get_api_name(), "ALSA");
}

TEST(VirtualMidiPort, ThePluginsChoiceOfDeviceIsOneUndoStep) {
  PortDoc doc;
  doc.client.input([&](Root &) { doc.plugin->tx_set_midi_device(MidiDevice("Keys", "ALSA", true)); });
  EXPECT_EQ(doc.plugin->get_virtual_midi_port_type(), VirtualMidiPort::Type_SINGLE);
  std::string label;
  doc.client.use_root().get_undo_annotation(label);
  EXPECT_EQ(label, "Change Midi Port");
  std::string annotation;
  std::string selection;
  doc.client.input([&](Root &root) { EXPECT_EQ(root.undo(annotation, selection), 0); });
  EXPECT_EQ(doc.plugin->get_virtual_midi_port_type(), VirtualMidiPort::Type_ALL);
}

} // namespace
