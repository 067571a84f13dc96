#pragma once

// The notes of one pattern as a versioned data object, made with the
// pattern and living as long as it. Adding and removing notes follow the
// pattern's protocol: inside a pattern transaction they wait for its end.

#include "kiv/lurn/DataEvtNote.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;
class PatternInterface;

class DataEvtTrackNote : public virtual HandleAttachableInterface,
                         public virtual EvtTrackNoteInterface,
                         public virtual DocObjectInterface {
public:
  using NoteList = ListSubObj<EvtNoteInterface>;

  DataEvtTrackNote(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent);
  DataEvtTrackNote(const DataEvtTrackNote &other);
  DataEvtTrackNote &operator=(const DataEvtTrackNote &) = delete;

  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  const NoteList &use_note_list() const { return _note_list; }
  DataEvtNote *use_note_if_existing(std::int32_t id) const;

  // The pattern's latest version and what it tells.
  const PatternInterface &use_pattern() const;
  double get_pattern_duration() const;
  std::int32_t get_pat_id() const;
  // Found in the latest document; throws when the pattern is in none.
  std::int32_t get_plug_id() const;
  // The element under which a note's parameters are grouped.
  int get_element() const { return 0; }

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // EvtTrackNoteInterface
  int do_add_note(std::int32_t &id, double timestamp, double duration) override;
  int do_remove_note(std::int32_t id) override;
  int do_get_nbr_notes() const override;
  std::int32_t do_get_note_id(int index) const override;
  const EvtNoteInterface &do_use_note(std::int32_t id) const override;
  EvtNoteInterface &do_use_note(std::int32_t id) override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  NoteList _note_list;
};

} // namespace kiv::lurn
