#pragma once

// A pattern of a plug-in as a versioned data object: duration, swing, its
// note track, parameter ports and opaque events. Writes follow the
// pattern's protocol; pattern transactions exist only through the client.

#include "kiv/lurn/DataPort.h"
#include "kiv/lurn/EvtOpaque.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <vector>

namespace kiv::lurn {

class DataCoreDocInterface;
class DataEvtTrackNote;

class DataPattern : public virtual HandleAttachableInterface,
                    public virtual PatternInterface,
                    public virtual DocObjectInterface {
public:
  using PortList = ListSubObj<PortInterface>;

  static constexpr double MIN_DURATION = 1e-05;
  static constexpr double MAX_DURATION = 2e+07;

  DataPattern(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent);
  DataPattern(const DataPattern &other);
  DataPattern &operator=(const DataPattern &) = delete;

  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  const kiv::mem::SharedPtr<ObjectHandle> &use_track_note_sptr() const { return _track_note_sptr; }
  const PortList &use_port_list() const { return _port_list; }
  DataPort *use_port_if_existing(std::int32_t id) const;
  // No port and no note: the pattern list may remove it.
  bool is_empty() const;
  // Referenced by a track of the latest sequence.
  bool is_referenced() const;
  // The owning plug-in in the latest document.
  std::int32_t get_plug_id() const;

  // Container view of parameter tracks: a curve may reach a beat beyond
  // both ends.
  double get_std_track_param_duration() const { return _duration; }
  double get_max_time_extent() const { return _duration + 1.0; }
  double get_min_track_param_timestamp() const { return -1.0; }
  double get_max_track_param_timestamp() const { return 0.0; }

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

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
  const DataEvtTrackNote &use_track_note() const;

  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  kiv::mem::SharedPtr<ObjectHandle> _track_note_sptr;
  PortList _port_list;
  double _duration = 1.0;
  SwingResol _swing_resol = SwingResol_BEAT;
  double _swing_pos = 0.5;
  std::vector<EvtOpaque> _evt_opaque_list;
};

} // namespace kiv::lurn
