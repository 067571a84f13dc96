#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/EvtTrackParamListInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>

namespace kiv::lurn {

// One note of a pattern, with its per-note automation.
class EvtNoteInterface : public virtual DocObjectInterface, public virtual EvtTrackParamListInterface {
public:
  int set_basic_events(double note_on_ts, double duration, double note_off_rel_ts) { return do_set_basic_events(note_on_ts, duration, note_off_rel_ts); }
  double get_note_on_ts() const { return do_get_note_on_ts(); }
  double get_duration() const { return do_get_duration(); }
  double get_note_off_rel_ts() const { return do_get_note_off_rel_ts(); }

protected:
  virtual int do_set_basic_events(double note_on_ts, double duration, double note_off_rel_ts) = 0;
  virtual double do_get_note_on_ts() const = 0;
  virtual double do_get_duration() const = 0;
  virtual double do_get_note_off_rel_ts() const = 0;
};

} // namespace kiv::lurn
