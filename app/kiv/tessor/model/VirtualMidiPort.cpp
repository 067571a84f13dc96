#include "kiv/tessor/model/VirtualMidiPort.h"

#include "kiv/tessor/model/ClientAudioMidiData.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

VirtualMidiPort::VirtualMidiPort(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _type(document), _api_name(document), _device_name(document) {
  for (kiv::vorl::Blob *blob : {&_api_name, &_device_name}) {
    blob->push_encoder_escaped_ascii();
    blob->set_inline(true);
  }
}

void VirtualMidiPort::ctor(kiv::vorl::Args &) { _type = Type_ALL; }

void VirtualMidiPort::declare() {
  kiv::vorl::EnumDescription<VirtualMidiPort::Type> &desc = kiv::vorl::EnumDescription<VirtualMidiPort::Type>::use();
  desc.set_name("kiv.tessor.VirtualMidiPort.Type");
  desc.push_enum_desc(Type_NONE, "Type_NONE");
  desc.push_enum_desc(Type_ALL, "Type_ALL");
  desc.push_enum_desc(Type_SINGLE, "Type_SINGLE");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<VirtualMidiPort> &cdm = kiv::vorl::ClassDescription<VirtualMidiPort>::use();
  cdm.set_name("kiv.tessor.VirtualMidiPort");
  cdm.push_var_desc(&VirtualMidiPort::_type, "_type");
  cdm.push_var_desc(&VirtualMidiPort::_api_name, "_api_name");
  cdm.push_var_desc(&VirtualMidiPort::_device_name, "_device_name");
  kiv::vorl::ClassDescManager::declare(cdm);
}

void VirtualMidiPort::ext_set_no_midi_device() {
  _type = Type_NONE;
  _api_name.set(std::string());
  _device_name.set(std::string());
}

void VirtualMidiPort::ext_set_all_midi_devices() {
  _type = Type_ALL;
  _api_name.set(std::string());
  _device_name.set(std::string());
}

void VirtualMidiPort::ext_set_midi_device(const MidiDevice &device) {
  _type = Type_SINGLE;
  _api_name.set(device.get_api_name());
  _device_name.set(device.get_device_name());
}

const MidiDevice *VirtualMidiPort::get_midi_device_ptr() const {
  // A port being removed answers from what it held before.
  const bool removed_flag = was_restored();
  const Type type = removed_flag ? static_cast<Type>(_type.get_old_value()) : static_cast<Type>(_type);
  if (type != Type_SINGLE) {
    return nullptr;
  }
  const auto text = [removed_flag](const kiv::vorl::Blob &blob) {
    const auto &bytes = removed_flag ? blob.get_old_data() : blob.get();
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string api_name = text(_api_name);
  const std::string device_name = text(_device_name);
  if (api_name.empty() || device_name.empty()) {
    return nullptr;
  }
  Root *root = dynamic_cast<Root *>(use_document().get_root());
  ClientAudioMidiData *config = root != nullptr ? root->get_self_client_audio_midi_data_ptr() : nullptr;
  if (config == nullptr) {
    return nullptr;
  }
  const ClientAudioMidiData &const_config = *config;
  for (const MidiDevice &device : const_config.use_midi_device_arr()) {
    if (device.get_device_name() == device_name && device.get_api_name() == api_name) {
      return &device;
    }
  }
  return nullptr;
}

} // namespace kiv::tessor::model
