#pragma once

#include "kiv/conc/AtomicInt.h"
#include "kiv/util/SingletonBase.h"

namespace kiv::lurn {

// Identifiers of the Smev notes the engine starts. Two counters whose ranges
// never meet; every caller uses the real-time one.
class SmevNoteIdGen : public kiv::util::SingletonBase<SmevNoteIdGen> {
public:
  enum ThreadType : int {
    ThreadType_RT = 0,
    ThreadType_NON_RT = 1,
    ThreadType_NBR_ELT = 2,
  };

  // A lock-free counter running from min_val to max_val, then again from
  // min_val.
  class Counter {
  public:
    Counter(int min_val, int max_val, int init_val) : _cur_id(init_val), _min_val(min_val), _max_val(max_val) {}
    int get_next();

  private:
    kiv::conc::AtomicInt<int> _cur_id;
    int _min_val;
    int _max_val;
  };

  ~SmevNoteIdGen() override = default;

  int get_id(bool rt_flag);
  static int get_invalid_id() { return -1; }
  static bool is_valid(int id) { return id != -1; }

protected:
  SmevNoteIdGen();
  friend class kiv::util::SingletonBase<SmevNoteIdGen>;

private:
  Counter _counter_arr[ThreadType_NBR_ELT];
};

} // namespace kiv::lurn
