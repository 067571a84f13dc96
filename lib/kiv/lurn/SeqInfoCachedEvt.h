#pragma once

// A plug-in event of a pattern, ready to send: its position in beats and,
// for note events, the note's identifier. Events play in time order; at one
// time note-ons come first, then other events, then note-offs and note-ends.

#include "kiv/smev/PluginDsp.h"

#include <cstdint>

namespace kiv::lurn {

class SeqInfoCachedEvt {
public:
  SeqInfoCachedEvt();
  virtual ~SeqInfoCachedEvt() = default;
  SeqInfoCachedEvt(const SeqInfoCachedEvt &) = default;
  SeqInfoCachedEvt &operator=(const SeqInfoCachedEvt &) = default;

  bool is_valid() const;
  bool operator<(const SeqInfoCachedEvt &other) const;
  // Byte-wise on the event (its payload included).
  bool operator==(const SeqInfoCachedEvt &other) const;

  static bool is_note_event(int evt_type);

  kiv::smev::PluginDsp::Event _evt;
  double _ts_beat = -11000000.0; // undefined
  std::int32_t _note_id = -1;

private:
  static int get_type_rank(int evt_type);
};

} // namespace kiv::lurn
