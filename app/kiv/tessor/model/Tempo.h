#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Float64.h"

#include <string>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A tempo change, in beats per minute.
class Tempo : public TemporalEvent {
public:
  explicit Tempo(kiv::vorl::DocumentBase &document);
  Tempo(const Tempo &) = delete;
  Tempo &operator=(const Tempo &) = delete;
  // The creation hook: the position, then the tempo in beats per minute.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Beats per minute every writer keeps to.
  static constexpr double MIN_TEMPO = 30.0;
  static constexpr double MAX_TEMPO = 999.0;

  double get_tempo() const { return _tempo; }
  bool tempo_changed() const { return _tempo.did_value_change(); }
  // Inside an open transaction: clamped into 30 to 999; a NaN changes
  // nothing.
  void ext_set_tempo(double bpm);
  // One undo step "Change Tempo"; nothing for a NaN or when no session can
  // start.
  void tx_set_tempo(double bpm);
  // A decimal number as text; false, and nothing changes, when it is none.
  bool tx_set_tempo(const std::string &text);

  // A drag on the tempo: one undo step "Change Tempo" when it changed the
  // tempo, an unlabelled one otherwise.
  bool start_session();
  void session_change_tempo(double bpm);
  void commit_session();
  void revert_session();

  kiv::vorl::Float64 _tempo;

private:
  kiv::vorl::TxSessionGuard _tx_session_guard;
  bool _change_tempo_flag = false;
};

} // namespace kiv::tessor::model
