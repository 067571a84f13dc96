#pragma once

#include "kiv/conc/AtomicInt.h"
#include "kiv/util/SingletonBase.h"

#include <cstdint>

namespace kiv::lurn {

// Engine-wide object identifiers: 1, 2, … drawn from any thread, never
// reused within a process. Identifiers are 32-bit; 0 and below are invalid.
class IdGen : public kiv::util::SingletonBase<IdGen> {
public:
  static bool is_valid(std::int32_t id) { return id > 0; }
  static std::int32_t get_invalid_id() { return -1; }
  static std::int32_t get_max_id() { return 2147483647; }

  std::int32_t get_id();
  std::int32_t get_latest_generated_id() const;
  std::int32_t get_nbr_rem_id() const;
  // Makes id the next value get_id returns; meant for start-up.
  void set_id_counter(std::int32_t id);

protected:
  IdGen();
  friend class kiv::util::SingletonBase<IdGen>;

private:
  kiv::conc::AtomicInt<std::int32_t> _cur_id;
};

} // namespace kiv::lurn
