#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>

namespace kiv::lurn {

class SeqPatRefInterface;

// One track of the sequence: the placements of patterns of its plug-in.
class SeqTrackInterface : public virtual DocObjectInterface {
public:
  std::int32_t get_device_id() const { return do_get_device_id(); }
  int add_pat_ref(std::int32_t &id, std::int32_t pattern_id, double timestamp) {
    id = IdGen::get_invalid_id();
    return do_add_pat_ref(id, pattern_id, timestamp);
  }
  int remove_pat_ref(std::int32_t id) { return do_remove_pat_ref(id); }
  int get_nbr_pat_refs() const { return do_get_nbr_pat_refs(); }
  std::int32_t get_pat_ref_id(int index) const { return do_get_pat_ref_id(index); }
  const SeqPatRefInterface &use_pat_ref(std::int32_t id) const { return do_use_pat_ref(id); }
  SeqPatRefInterface &use_pat_ref(std::int32_t id) { return do_use_pat_ref(id); }

protected:
  virtual std::int32_t do_get_device_id() const = 0;
  virtual int do_add_pat_ref(std::int32_t &id, std::int32_t pattern_id, double timestamp) = 0;
  virtual int do_remove_pat_ref(std::int32_t id) = 0;
  virtual int do_get_nbr_pat_refs() const = 0;
  virtual std::int32_t do_get_pat_ref_id(int index) const = 0;
  virtual const SeqPatRefInterface &do_use_pat_ref(std::int32_t id) const = 0;
  virtual SeqPatRefInterface &do_use_pat_ref(std::int32_t id) = 0;
};

} // namespace kiv::lurn
