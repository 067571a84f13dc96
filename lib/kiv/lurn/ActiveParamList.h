#pragma once

// The parameters a plug-in's sequencer state is playing, one entry per
// (location, active pattern, track), in real-time memory. Entries are
// flagged while a block is parsed and swept in one step afterwards; all
// entries of one location are adjacent, so a two-level walk visits each
// parameter once with every pattern that automates it. One thread at a
// time; nothing here touches the heap once the memory manager is set.

#include "kiv/lurn/ActiveParam.h"
#include "kiv/mem/mmgr/MemMgrInterface.h"
#include "kiv/mem/mmgr/Set.h"

#include <cstdint>
#include <functional>

namespace kiv::lurn {

class ActiveParamList {
public:
  static constexpr std::int32_t DEF_MEM = 256;

  ActiveParamList() = default;
  ActiveParamList(const ActiveParamList &other);
  ActiveParamList &operator=(const ActiveParamList &other);
  virtual ~ActiveParamList() = default;

  // Reserves DEF_MEM cells; throws when they cannot be had.
  void set_mem_mgr(kiv::mem::mmgr::MemMgrInterface *mem_mgr_ptr);
  bool is_valid() const { return _param_set.is_valid(); }

  // The entry, unflagged; null when real-time memory is exhausted.
  ActiveParam *add(const SeqInfoParamLocation &loc, std::int32_t act_pat_index, std::int32_t act_track_index);
  void remove_deferred(const SeqInfoParamLocation &loc, std::int32_t act_pat_index, std::int32_t act_track_index);
  // Every entry of that active pattern on that track.
  void remove_deferred(std::int32_t act_pat_index, std::int32_t act_track_index);
  void remove_all_flagged_param();
  void terminate_modifications();
  void clear();
  bool is_dirty() const { return _dirty_flag; }
  std::int32_t get_size() const { return _param_set.get_size(); }

  // Outer walk: one step per location.
  void start_param();
  bool is_rem_param() const;
  void iterate_param();
  const SeqInfoParamLocation &use_param_loc() const { return _it_base->use_location(); }

  // Inner walk: the entries of the current location.
  void start_pat() {}
  bool is_rem_pat() const;
  void iterate_pat() { ++_it_cur; }
  ActiveParam &use_param() { return *_it_cur; }
  const ActiveParam &use_param() const { return *_it_cur; }

private:
  using ParamSet = kiv::mem::mmgr::Set<ActiveParam, std::less<ActiveParam>, 1>;

  void reset_iterators();

  ParamSet _param_set;
  ParamSet::iterator _it_cur;
  ParamSet::iterator _it_base;
  bool _dirty_flag = false;
};

} // namespace kiv::lurn
