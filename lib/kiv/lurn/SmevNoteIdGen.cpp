#include "kiv/lurn/SmevNoteIdGen.h"

namespace kiv::lurn {

int SmevNoteIdGen::Counter::get_next() {
  for (;;) {
    const int cur = _cur_id;
    // Computed wide: the counter may sit at INT_MAX only through a bad range.
    long long next = static_cast<long long>(cur) + 1;
    if (next > _max_val || next < _min_val) {
      next = _min_val;
    }
    if (_cur_id.cas(static_cast<int>(next), cur) == cur) {
      return static_cast<int>(next);
    }
  }
}

SmevNoteIdGen::SmevNoteIdGen()
    : _counter_arr{Counter(1, 0x3FFFFFFE, 0), Counter(0x40000001, 0x7FFFFFFE, 0x40000000)} {}

int SmevNoteIdGen::get_id(bool rt_flag) {
  return _counter_arr[rt_flag ? ThreadType_RT : ThreadType_NON_RT].get_next();
}

} // namespace kiv::lurn
