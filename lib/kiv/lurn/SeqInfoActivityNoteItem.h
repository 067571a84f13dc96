#pragma once

// One period of a pattern's note activity: from its start to the next
// period's start, the notes that sound (by note index, ascending), each held
// or already released.

#include <vector>

namespace kiv::lurn {

class SeqInfoActivityNoteItem {
public:
  class NoteInfo {
  public:
    bool operator==(const NoteInfo &other) const = default;
    long _index = -1;
    bool _on_flag = false;
  };

  virtual ~SeqInfoActivityNoteItem() = default;

  void set_timestamp(double ts_beat) { _ts_beat = ts_beat; }
  double get_timestamp() const { return _ts_beat; }
  void add_active_note(long index, bool on_flag) { _note_list.push_back(NoteInfo{index, on_flag}); }
  int get_nbr_active_notes() const { return static_cast<int>(_note_list.size()); }
  long get_active_note_index(int pos) const { return _note_list[static_cast<std::size_t>(pos)]._index; }
  bool is_active_note_on(int pos) const { return _note_list[static_cast<std::size_t>(pos)]._on_flag; }
  // Tells whether the note was listed.
  bool remove_note_index(long index);
  void clear_parameters() { _note_list.clear(); }
  bool is_valid() const;

  bool operator==(const SeqInfoActivityNoteItem &other) const {
    return _ts_beat == other._ts_beat && _note_list == other._note_list;
  }

private:
  std::vector<NoteInfo> _note_list;
  double _ts_beat = -11000000.0; // undefined
};

} // namespace kiv::lurn
