#include "nudd/SVoiceAllocator.h"

#include <stdexcept>

namespace nudd {

SVoiceAllocator::SVoiceAllocator(int max_nbr_voices, SVoiceAllocAlgoInterface *algo_ptr)
    : _voice_arr(static_cast<std::size_t>(max_nbr_voices > 0 ? max_nbr_voices : 0), nullptr),
      _polyphony(max_nbr_voices) {
  if (max_nbr_voices < 1) {
    throw std::logic_error("nudd::SVoiceAllocator::SVoiceAllocator(): At least one voice.");
  }
  if (algo_ptr != nullptr) {
    set_algo(*algo_ptr);
  }
}

bool SVoiceAllocator::set_polyphony(int nbr_voices) {
  // No voice at all would leave nothing to allocate (and a division by 0).
  if (nbr_voices < 1 || nbr_voices > get_max_nbr_voices()) {
    return false;
  }
  _polyphony = nbr_voices;
  return true;
}

void SVoiceAllocator::set_algo(SVoiceAllocAlgoInterface &algo) {
  _algo_ptr = &algo;
  algo.set_allocator(*this);
}

void SVoiceAllocator::clear_voice_list() {
  for (auto &v : _voice_arr) {
    v = nullptr;
  }
}

int SVoiceAllocator::allocate_voice() { return _algo_ptr != nullptr ? _algo_ptr->do_allocate_voice() : -1; }

int SVoiceAllocAlgoStealLast::do_allocate_voice() {
  SVoiceAllocator *alloc_ptr = use_allocator();
  if (alloc_ptr == nullptr) {
    return -1;
  }
  const int nbr_voices = alloc_ptr->get_polyphony();
  _last %= nbr_voices;
  if (!find_free_voice(nbr_voices)) {
    find_released_voice(nbr_voices);
  }
  return _last;
}

bool SVoiceAllocAlgoStealLast::find_free_voice(int nbr_voices) {
  const SVoiceAllocator &alloc = *use_allocator();
  for (int k = 0; k < nbr_voices; ++k) {
    const int index = (_last + k) % nbr_voices;
    const SVoiceEvalInterface *voice_ptr = alloc.use_voice(index);
    if (voice_ptr != nullptr && !voice_ptr->is_active()) {
      _last = index;
      return true;
    }
  }
  return false;
}

void SVoiceAllocAlgoStealLast::find_released_voice(int nbr_voices) {
  const SVoiceAllocator &alloc = *use_allocator();
  float best = 999;
  int best_index = -1;
  for (int index = 0; index < nbr_voices; ++index) {
    const SVoiceEvalInterface *voice_ptr = alloc.use_voice(index);
    if (voice_ptr == nullptr) {
      continue;
    }
    const float act = voice_ptr->evaluate_activity();
    // Not-a-number compares false and is never chosen.
    if (act < best) {
      best = act;
      best_index = index;
    }
  }
  if (best_index >= 0) {
    _last = best_index;
  }
}

} // namespace nudd
