#include "kiv/tessor/model/Schema.h"

#include "kiv/tessor/model/AudioOutput.h"
#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/ClientAudioMidiData.h"
#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/ClientPluginData.h"
#include "kiv/tessor/model/ClientRackData.h"
#include "kiv/tessor/model/ClientTapeData.h"
#include "kiv/tessor/model/ClientTrackData.h"
#include "kiv/tessor/model/ConnectionPlugin.h"
#include "kiv/tessor/model/ConnectionRack.h"
#include "kiv/tessor/model/Master.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/Note.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/ObjectRef.h"
#include "kiv/tessor/model/PatternClass.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/PlayheadInfo.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/PluginPinConf.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/RackAudioOutput.h"
#include "kiv/tessor/model/RackAux.h"
#include "kiv/tessor/model/RackAuxRef.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/SampleCompBlock.h"
#include "kiv/tessor/model/SampleCompLayer.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/Send.h"
#include "kiv/tessor/model/Signature.h"
#include "kiv/tessor/model/SoundCloudInfo.h"
#include "kiv/tessor/model/Sticky.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Tempo.h"
#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/tessor/model/TemporalEventGroupKbdMidiEvent.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/tessor/model/ViewInspectorInfo.h"
#include "kiv/tessor/model/ViewLayoutInfo.h"
#include "kiv/tessor/model/ViewMetrics.h"
#include "kiv/tessor/model/ViewMetricsLod.h"
#include "kiv/tessor/model/ViewMixInfo.h"
#include "kiv/tessor/model/ViewPluginRackInfo.h"
#include "kiv/tessor/model/ViewSequenceInfo.h"
#include "kiv/tessor/model/VirtualMidiPort.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/EnumDescManager.h"

namespace kiv::tessor::model {

void declare() {
  static const bool declared = [] {
    kiv::vorl::ClassDescManager::declare_basic_types();
    // Order is protocol: class and enumeration ids are given in this order.
    ObjectRef::declare();
    Selection::declare();
    ViewMetricsLod::declare();
    ViewMetrics::declare();
    PluginPinConf::declare();
    ViewLayoutInfo::declare();
    ViewPluginRackInfo::declare();
    ViewInspectorInfo::declare();
    PlayheadInfo::declare();
    SampleCompBlock::declare();
    VirtualMidiPort::declare();
    SampleCompLayer::declare();
    Plugin::declare();
    TemporalEvent::declare();
    Sample::declare();
    Note::declare();
    NoteKbd::declare();
    NoteTape::declare();
    MidiEvent::declare();
    AutomationPoint::declare();
    AudioOutput::declare();
    ClientPluginData::declare();
    ConnectionRack::declare();
    ConnectionPlugin::declare();
    Tape::declare();
    ClientAudioMidiData::declare();
    RackAuxRef::declare();
    Send::declare();
    TemporalEventGroup::declare();
    TemporalEventGroupKbdNote::declare();
    TemporalEventGroupTapeNote::declare();
    TemporalEventGroupKbdMidiEvent::declare();
    AutomationCurve::declare();
    ClientRackData::declare();
    Rack::declare();
    RackAudioOutput::declare();
    RackAux::declare();
    Master::declare();
    ClientTapeData::declare();
    PatternClass::declare();
    PatternClassKbd::declare();
    PatternClassTape::declare();
    PatternInstance::declare();
    PatternInstanceKbd::declare();
    PatternInstanceTape::declare();
    Sticky::declare();
    Track::declare();
    ViewSequenceInfo::declare();
    ClientTrackData::declare();
    SoundCloudInfo::declare();
    ViewMixInfo::declare();
    ClientData::declare();
    Tempo::declare();
    Signature::declare();
    Root::declare();
    kiv::vorl::EnumDescManager::use_instance().post_check();
    kiv::vorl::ClassDescManager::use_instance().post_check();
    return true;
  }();
  (void)declared;
}

} // namespace kiv::tessor::model
