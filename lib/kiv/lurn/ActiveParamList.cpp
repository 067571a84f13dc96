#include "kiv/lurn/ActiveParamList.h"

#include <exception>

namespace kiv::lurn {

ActiveParamList::ActiveParamList(const ActiveParamList &other)
    : _param_set(other._param_set), _dirty_flag(other._dirty_flag) {
  reset_iterators();
}

ActiveParamList &ActiveParamList::operator=(const ActiveParamList &other) {
  if (this != &other) {
    _param_set = other._param_set;
    _dirty_flag = other._dirty_flag;
    reset_iterators();
  }
  return *this;
}

void ActiveParamList::set_mem_mgr(kiv::mem::mmgr::MemMgrInterface *mem_mgr_ptr) {
  _param_set.set_mem_mgr(mem_mgr_ptr);
  if (_param_set.get_capacity() < DEF_MEM) {
    _param_set.reserve(DEF_MEM);
  }
  reset_iterators();
}

ActiveParam *ActiveParamList::add(const SeqInfoParamLocation &loc, std::int32_t act_pat_index,
                                  std::int32_t act_track_index) {
  bool found_flag = false;
  const ParamSet::iterator it = _param_set.try_find_or_insert(ActiveParam(loc, act_pat_index, act_track_index), found_flag);
  if (it == _param_set.end()) {
    return nullptr;
  }
  it->set_removal_flag(false);
  _dirty_flag = true;
  return &*it;
}

void ActiveParamList::remove_deferred(const SeqInfoParamLocation &loc, std::int32_t act_pat_index,
                                      std::int32_t act_track_index) {
  const ParamSet::iterator it = _param_set.find(ActiveParam(loc, act_pat_index, act_track_index));
  if (it != _param_set.end()) {
    it->set_removal_flag(true);
  }
}

void ActiveParamList::remove_deferred(std::int32_t act_pat_index, std::int32_t act_track_index) {
  for (ParamSet::iterator it = _param_set.begin(); it != _param_set.end(); ++it) {
    if (it->get_act_pat_index() == act_pat_index && it->get_act_track_index() == act_track_index) {
      it->set_removal_flag(true);
    }
  }
}

void ActiveParamList::remove_all_flagged_param() {
  ParamSet::iterator it = _param_set.begin();
  while (it != _param_set.end()) {
    if (it->is_to_be_removed()) {
      it = _param_set.erase(it);
    } else {
      ++it;
    }
  }
  _dirty_flag = false;
  reset_iterators();
}

void ActiveParamList::terminate_modifications() {
  _dirty_flag = false;
  reset_iterators();
}

void ActiveParamList::clear() {
  _param_set.clear();
  _dirty_flag = false;
  reset_iterators();
}

void ActiveParamList::reset_iterators() {
  _it_cur = _param_set.end();
  _it_base = _param_set.end();
}

void ActiveParamList::start_param() {
  _it_base = _param_set.begin();
  _it_cur = _it_base;
}

bool ActiveParamList::is_rem_param() const { return _it_base != _param_set.end(); }

void ActiveParamList::iterate_param() {
  while (is_rem_pat()) {
    ++_it_cur;
  }
  _it_base = _it_cur;
}

bool ActiveParamList::is_rem_pat() const {
  return _it_cur != _param_set.end() && _it_base != _param_set.end() &&
         _it_cur->use_location() == _it_base->use_location();
}

} // namespace kiv::lurn
