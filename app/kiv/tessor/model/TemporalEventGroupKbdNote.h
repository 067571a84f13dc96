#pragma once

#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Blob.h"

#include <string>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class ParamInfo;

// The keyboard notes of a pattern, for one instrument plug-in.
class TemporalEventGroupKbdNote : public TemporalEventGroup {
public:
  explicit TemporalEventGroupKbdNote(kiv::vorl::DocumentBase &document);
  TemporalEventGroupKbdNote(const TemporalEventGroupKbdNote &) = delete;
  TemporalEventGroupKbdNote &operator=(const TemporalEventGroupKbdNote &) = delete;
  // The creation hook: the instrument plug-in's identifier.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();


  std::string get_dsp_identifier() const { return _dsp_identifier.to_string(); }
  void ext_set_dsp_identifier(const std::string &identifier) { _dsp_identifier.set(identifier); }
  // Inside an open transaction.
  EventColl::iterator ext_add_note(const NoteKbd::RawData &raw_data);
  // One undo step "Add Note"; the selection stays.
  EventColl::iterator tx_add_note(const NoteKbd::RawData &raw_data);
  // The instrument's note-index parameter from the catalogue, or null.
  const ParamInfo *get_param_note_index_ptr() const;

  kiv::vorl::Blob _dsp_identifier;

protected:
  // A note's end.
  double do_get_event_end(const TemporalEvent &event) const override;

private:
  kiv::vorl::TxSessionGuard _tx_session_guard;
  mutable const ParamInfo *_param_note_index_ptr = nullptr;
};

} // namespace kiv::tessor::model
