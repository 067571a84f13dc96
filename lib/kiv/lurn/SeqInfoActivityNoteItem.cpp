#include "kiv/lurn/SeqInfoActivityNoteItem.h"

#include "kiv/lurn/TimeConv.h"

#include <algorithm>

namespace kiv::lurn {

bool SeqInfoActivityNoteItem::remove_note_index(long index) {
  const auto it =
      std::find_if(_note_list.begin(), _note_list.end(), [index](const NoteInfo &info) { return info._index == index; });
  if (it == _note_list.end()) {
    return false;
  }
  _note_list.erase(it);
  return true;
}

bool SeqInfoActivityNoteItem::is_valid() const {
  if (!TimeConv::is_timestamp_valid(_ts_beat)) {
    return false;
  }
  for (std::size_t pos = 1; pos < _note_list.size(); ++pos) {
    if (_note_list[pos - 1]._index >= _note_list[pos]._index) {
      return false;
    }
  }
  return true;
}

} // namespace kiv::lurn
