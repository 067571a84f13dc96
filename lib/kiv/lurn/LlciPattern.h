#pragma once

// The client object of a pattern: reads its latest version, holds the
// client objects of its note track and ports, writes inside the pattern,
// and begins and ends the pattern transaction that batches such writes
// into one commit. The port list is versioned with the data, so a
// rolled-back transaction restores it too.

#include "kiv/conc/trans/BufferizedObj.h"
#include "kiv/lurn/LlciEvtTrackNote.h"
#include "kiv/lurn/LlciPort.h"
#include "kiv/lurn/LlciSubTools.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <vector>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciPattern : public virtual PatternInterface, public virtual DocObjectInterface {
public:
  LlciPattern(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
              kiv::mem::TransactionMultiple &trans);
  LlciPattern(const LlciPattern &) = delete;
  LlciPattern &operator=(const LlciPattern &) = delete;

protected:
  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // PatternInterface
  int do_beg_transaction() override;
  int do_end_transaction(bool commit_flag) override;
  bool do_has_transaction_begun() const override;
  int do_set_duration(double duration) override;
  double do_get_duration() const override;
  int do_set_swing(SwingResol resol, double pos) override;
  SwingResol do_get_swing_resol() const override;
  double do_get_swing_pos() const override;
  bool do_has_evt_track_note() const override;
  const EvtTrackNoteInterface &do_use_evt_track_note() const override;
  EvtTrackNoteInterface &do_use_evt_track_note() override;
  int do_add_param_port(std::int32_t &id, kiv::smev::ParamScope scope, int element) override;
  int do_remove_param_port(std::int32_t id) override;
  int do_get_nbr_param_ports() const override;
  std::int32_t do_get_param_port_id(int index) const override;
  const PortInterface &do_use_param_port(std::int32_t id) const override;
  PortInterface &do_use_param_port(std::int32_t id) override;
  int do_set_opaque_evt_list(const std::vector<EvtOpaque> &evt_list) override;
  const std::vector<EvtOpaque> &do_use_opaque_evt_list() const override;

private:
  using Tools = LlciSubTools<LlciPort>;
  struct SubObjInfo {
    Tools::EltList _port_list;
    Tools::IdMap _id_map;
  };

  const PatternInterface &use_latest() const;
  kiv::mem::SharedPtr<LlciPort> make_port_client(std::int32_t port_id) const;
  const EvtTrackNoteInterface &use_track_note() const;

  DataCoreDocInterface &_llci_core;
  std::int32_t _pat_id;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
  kiv::conc::BufferizedObj<SubObjInfo> _soi;
  Tools::KeepList _kept;
  kiv::mem::SharedPtr<LlciEvtTrackNote> _track_note_sptr;
};

} // namespace kiv::lurn
