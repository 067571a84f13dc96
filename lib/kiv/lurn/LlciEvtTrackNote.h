#pragma once

// The client object of a pattern's note track: reads its latest version,
// holds a client object per note, and adds or removes notes inside the
// pattern. The child list is versioned with the data: inside a pattern
// transaction it changes at once for the client and is published or
// rolled back with the transaction.

#include "kiv/conc/trans/BufferizedObj.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/LlciEvtNote.h"
#include "kiv/lurn/LlciSubTools.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciEvtTrackNote : public virtual EvtTrackNoteInterface, public virtual DocObjectInterface {
public:
  LlciEvtTrackNote(DataCoreDocInterface &data_core, std::int32_t pat_id,
                   const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr, kiv::mem::TransactionMultiple &trans);
  LlciEvtTrackNote(const LlciEvtTrackNote &) = delete;
  LlciEvtTrackNote &operator=(const LlciEvtTrackNote &) = delete;

protected:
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
  using Tools = LlciSubTools<LlciEvtNote>;
  struct SubObjInfo {
    Tools::EltList _note_list;
    Tools::IdMap _id_map;
  };

  const EvtTrackNoteInterface &use_latest() const;
  kiv::mem::SharedPtr<LlciEvtNote> make_note_client(std::int32_t note_id) const;

  DataCoreDocInterface &_llci_core;
  const std::int32_t _pat_id;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
  kiv::conc::BufferizedObj<SubObjInfo> _soi;
  Tools::KeepList _kept;
};

} // namespace kiv::lurn
