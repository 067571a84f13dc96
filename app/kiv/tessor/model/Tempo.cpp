#include "kiv/tessor/model/Tempo.h"

#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/ascii/ConvStr.h"
#include "kiv/txt/out/Print.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::model {

Tempo::Tempo(kiv::vorl::DocumentBase &document) : TemporalEvent(document), _tempo(document), _tx_session_guard(document) {}

void Tempo::ctor(kiv::vorl::Args &args) {
  _position.ctor(args);
  _tempo.ctor(args);
}

void Tempo::declare() {
  kiv::vorl::ClassDescription<Tempo> &cdm = kiv::vorl::ClassDescription<Tempo>::use();
  cdm.set_name("kiv.tessor.Tempo");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&Tempo::_tempo, "_tempo");
  kiv::vorl::ClassDescManager::declare(cdm);
}

namespace {

// The trace's formatter takes finite numbers only.
std::string tempo_text(double bpm) {
  if (!std::isfinite(bpm)) {
    return std::isnan(bpm) ? "tempo=nan " : "tempo=inf ";
  }
  kiv::txt::out::Print text;
  text.print("tempo=%1% ").arg(bpm);
  return text;
}

} // namespace

void Tempo::ext_set_tempo(double bpm) {
  if (std::isnan(bpm)) {
    return;
  }
  _tempo = std::clamp(bpm, MIN_TEMPO, MAX_TEMPO);
}

void Tempo::tx_set_tempo(double bpm) {
  trace_op("kiv::tessor::model::Tempo::tx_set_tempo", tempo_text(bpm));
  if (std::isnan(bpm) || !Root::start_recorded_below(*this, _tx_session_guard)) {
    return;
  }
  ext_set_tempo(bpm);
  Root::set_scribe_metadata_below(*this, "Change Tempo");
  _tx_session_guard.commit();
}

bool Tempo::tx_set_tempo(const std::string &text) {
  double bpm = 0.0;
  if (!kiv::txt::ascii::conv_str_to_double(bpm, text.c_str(), 10) || std::isnan(bpm)) {
    return false;
  }
  tx_set_tempo(bpm);
  return true;
}

bool Tempo::start_session() {
  trace_op("kiv::tessor::model::Tempo::start_session");
  if (!Root::start_recorded_below(*this, _tx_session_guard)) {
    return false;
  }
  _change_tempo_flag = false;
  return true;
}

void Tempo::session_change_tempo(double bpm) {
  trace_op("kiv::tessor::model::Tempo::session_change_tempo", tempo_text(bpm));
  if (std::isnan(bpm)) {
    return;
  }
  kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
  ext_set_tempo(bpm);
  _change_tempo_flag = true;
}

void Tempo::commit_session() {
  trace_op("kiv::tessor::model::Tempo::commit_session");
  {
    kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
    Root::set_scribe_metadata_below(*this, _change_tempo_flag ? "Change Tempo" : "");
  }
  _tx_session_guard.commit();
}

void Tempo::revert_session() {
  trace_op("kiv::tessor::model::Tempo::revert_session");
  _tx_session_guard.revert();
}

} // namespace kiv::tessor::model
