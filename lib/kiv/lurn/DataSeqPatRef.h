#pragma once

// One placement of a pattern on a sequence track as a versioned data object:
// its position in song beats and an optional window (beats from the
// pattern's start). Every change is told to the data core in the same
// commit, refused while a pattern transaction is open.

#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/SeqPatRefInterface.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataSeqPatRef : public virtual HandleAttachableInterface,
                      public virtual SeqPatRefInterface,
                      public virtual DocObjectInterface {
public:
  // Beyond this distance from the song start a timestamp is refused.
  static constexpr double MAX_TIMESTAMP = 10000000.0;

  DataSeqPatRef(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent, std::int32_t plug_id,
                std::int32_t trk_id, std::int32_t pat_id, double timestamp);
  DataSeqPatRef(const DataSeqPatRef &other);
  DataSeqPatRef &operator=(const DataSeqPatRef &) = delete;

  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  std::int32_t get_track_id() const { return _trk_id; }
  std::int32_t get_plugin_id() const { return _plug_id; }

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // SeqPatRefInterface
  std::int32_t do_get_pat_ref_id() const override;
  int do_set_timestamp(double timestamp) override;
  double do_get_timestamp() const override;
  int do_set_time_window(bool active_flag, double win_beg, double win_end) override;
  bool do_is_time_window_active() const override;
  double do_get_time_window_start() const override;
  double do_get_time_window_end() const override;

private:
  int signal_modification();

  const std::int32_t _id;
  ObjectHandle &_hnd;
  const std::int32_t _pat_ref_id;
  const std::int32_t _trk_id;
  const std::int32_t _plug_id;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  double _timestamp;
  double _win_ts_start = 0.0;
  double _win_ts_end = 0.0;
  bool _win_ts_flag = false;
};

} // namespace kiv::lurn
