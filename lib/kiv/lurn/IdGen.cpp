#include "kiv/lurn/IdGen.h"

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AtomicIntOp.h"

namespace kiv::lurn {

IdGen::IdGen() : _cur_id(0) {}

std::int32_t IdGen::get_id() {
  return kiv::conc::AtomicIntOp<std::int32_t, kiv::conc::AioAdd<std::int32_t>>::exec_new(
      _cur_id, kiv::conc::AioAdd<std::int32_t>(1));
}

std::int32_t IdGen::get_latest_generated_id() const { return _cur_id; }

std::int32_t IdGen::get_nbr_rem_id() const { return get_max_id() - _cur_id; }

void IdGen::set_id_counter(std::int32_t id) { _cur_id = id - 1; }

} // namespace kiv::lurn
