#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>

namespace kiv::lurn {

class EvtNoteInterface;

// The notes of a pattern.
class EvtTrackNoteInterface : public virtual DocObjectInterface {
public:
  int add_note(std::int32_t &id, double timestamp, double duration) {
    id = IdGen::get_invalid_id();
    return do_add_note(id, timestamp, duration);
  }
  int remove_note(std::int32_t id) { return do_remove_note(id); }
  int get_nbr_notes() const { return do_get_nbr_notes(); }
  std::int32_t get_note_id(int index) const { return do_get_note_id(index); }
  const EvtNoteInterface &use_note(std::int32_t id) const { return do_use_note(id); }
  EvtNoteInterface &use_note(std::int32_t id) { return do_use_note(id); }

protected:
  virtual int do_add_note(std::int32_t &id, double timestamp, double duration) = 0;
  virtual int do_remove_note(std::int32_t id) = 0;
  virtual int do_get_nbr_notes() const = 0;
  virtual std::int32_t do_get_note_id(int index) const = 0;
  virtual const EvtNoteInterface &do_use_note(std::int32_t id) const = 0;
  virtual EvtNoteInterface &do_use_note(std::int32_t id) = 0;
};

} // namespace kiv::lurn
