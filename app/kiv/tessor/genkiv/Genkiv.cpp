#include "kiv/tessor/genkiv/Genkiv.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/odbg/Log.h"
#include "kiv/odbg/LogMgr.h"
#include "kiv/pibase/EntryPointCmd.h"
#include "kiv/tessor/genlib/gain/GainPiDsp.h"
#include "kiv/tessor/genlib/idol/IdolPiDsp.h"
#include "kiv/tessor/genlib/limit/LimitPiDsp.h"
#include "kiv/tessor/genlib/mixst/MixstPiDsp.h"
#include "kiv/tessor/genlib/peq/PEqPiDsp.h"
#include "kiv/tessor/genlib/squell/SquellPiDsp.h"
#include "kiv/tessor/genlib/swirlo/SwirloPiDsp.h"
#include "kiv/tessor/genlib/tikkon/TikkonPiDsp.h"
#include "kiv/tessor/genlib/vocod/VocodPiDsp.h"
#include "kiv/tessor/shared/LogFile.h"
#include "kiv/util/LogMgr.h"

#include <exception>

namespace kiv::tessor::genkiv {

namespace {

using kiv::gesk::SimplePluginDspInstantiator;
using kiv::odbg::Debugger;

// The host ends the factory's life with DESTROY.
class Factory : public kiv::gesk::SimpleFactoryBase {
public:
  using SimpleFactoryBase::SimpleFactoryBase;

protected:
  int do_plug_destroy() override {
    delete this;
    return 0;
  }
};

} // namespace

const kiv::gesk::SimpleComboEntry factory_table[] = {
    {{&SimplePluginDspInstantiator<genlib::peq::PEqPiDsp>::instantiate, "Dranvek#Genkiv.PEq.dsp"}, {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<genlib::swirlo::SwirloPiDsp>::instantiate, "Dranvek#Genkiv.Swirlo.dsp"},
     {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<genlib::squell::SquellPiDsp>::instantiate, "Dranvek#Genkiv.Squell.dsp"},
     {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<genlib::limit::LimitPiDsp>::instantiate, "Dranvek#Genkiv.Limit.dsp"},
     {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<genlib::idol::IdolPiDsp>::instantiate, "Dranvek#Genkiv.Filter.dsp"},
     {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<genlib::vocod::VocodPiDsp>::instantiate, "Dranvek#Genkiv.Vocod.dsp"},
     {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<genlib::gain::GainPiDsp>::instantiate, "Dranvek#Genkiv.Gain.dsp"}, {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<genlib::mixst::MixstPiDsp>::instantiate, "Dranvek#Genkiv.MixSt.dsp"},
     {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<genlib::tikkon::TikkonPiDsp>::instantiate, "Dranvek#Genkiv.Tikkon.dsp"},
     {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

int create_factory(kiv::pibase::BidirComPoint &bdcp) {
  try {
    KIV_LOG(Debugger::Level_INFO, "create_factory(): Creating factory...");
    bdcp._to_plug_fnc_ptr = nullptr;
    new Factory(bdcp, factory_table);
    KIV_LOG(Debugger::Level_INFO, "create_factory(): Success.");
    return 0;
  } catch (...) {
    bdcp._plug_data_ptr = nullptr;
    bdcp._to_plug_fnc_ptr = nullptr;
    KIV_LOG(Debugger::Level_ERROR, "create_factory(): Failure.");
    return -2;
  }
}

int entry_point(int cmd, void *data_ptr) {
  switch (cmd) {
  case kiv::pibase::EntryPointCmd_CREATE_AUDIO_PI_FACTORY:
    if (data_ptr == nullptr) {
      KIV_LOG(Debugger::Level_ERROR, "create_factory(): Failure.");
      return -2;
    }
    return create_factory(*static_cast<kiv::pibase::BidirComPoint *>(data_ptr));
  case kiv::pibase::EntryPointCmd_ATTACH_ODBG:
    try {
      kiv::odbg::LogMgr::set_scope_crop("/src/");
      kiv::odbg::LogMgr::create_as_plugin("genkiv", reinterpret_cast<kiv::odbg::LogMgr::PluginCallback>(data_ptr));
      return 0;
    } catch (...) {
      return -2;
    }
  default:
    KIV_LOG(Debugger::Level_WARNING, "kiv_entry_point(): Unknown or not implemented command %1%.", cmd);
    return -1;
  }
}

void attach_library() {
  // A failed allocation throws std::bad_alloc: the C++ default here.
  kiv::dsp::BasicMixing::setup();
  kiv::tessor::shared::open_log_file(LOG_FILE_NAME);
}

// Closes the file and ends the writer with the code it runs on; a writer
// already ended at exit is not made again.
void detach_library() { kiv::util::LogMgr::force_destroy(); }

} // namespace kiv::tessor::genkiv
