#include "kiv/tessor/model/VirtualMidiPort.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

VirtualMidiPort::VirtualMidiPort(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _type(document), _api_name(document), _device_name(document) {}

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

} // namespace kiv::tessor::model
