#pragma once

// What restores a note's sound when playback starts inside it: its note-on
// and the values its parameter curves start with at the note-on. The
// sequencer fills in the note's identifiers when it sends them.

#include "kiv/smev/PluginDsp.h"

#include <cstdint>
#include <vector>

namespace kiv::lurn {

class EvtNoteInterface;

class SeqInfoChasedEvents {
public:
  SeqInfoChasedEvents();
  virtual ~SeqInfoChasedEvents() = default;
  SeqInfoChasedEvents(const SeqInfoChasedEvents &) = default;
  SeqInfoChasedEvents &operator=(const SeqInfoChasedEvents &) = default;

  // note: latest version, a parameter-track list.
  void update(const EvtNoteInterface &note, int element);

  std::int32_t get_note_id() const { return _note_id; }
  const kiv::smev::PluginDsp::Event &use_note_on() const { return _note_on; }
  int get_nbr_param_evt() const { return static_cast<int>(_param_evt_list.size()); }
  const kiv::smev::PluginDsp::Event &use_param_evt(int index) const {
    return _param_evt_list[static_cast<std::size_t>(index)];
  }

private:
  std::vector<kiv::smev::PluginDsp::Event> _param_evt_list;
  kiv::smev::PluginDsp::Event _note_on;
  std::int32_t _note_id = -1;
};

} // namespace kiv::lurn
