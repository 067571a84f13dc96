#pragma once

#include "kiv/vorl/collab/TxSessionGuard.h"

#include <cstdint>

#include "kiv/tessor/model/SampleCompBlock.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One quality layer of a sample: its codec and its stored blocks.
class SampleCompLayer : public kiv::vorl::Object {
public:
  enum CompType : int {
    CompType_VORBIS = 0,
    CompType_WAVPACK = 1,
  };

  explicit SampleCompLayer(kiv::vorl::DocumentBase &document);
  SampleCompLayer(const SampleCompLayer &) = delete;
  SampleCompLayer &operator=(const SampleCompLayer &) = delete;
  // The creation hook: the codec.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Collection<SampleCompBlock> &use_block_coll() { return _block_coll; }
  const kiv::vorl::Collection<SampleCompBlock> &use_block_coll() const { return _block_coll; }
  CompType get_comp_type() const { return _comp_type; }
  // 0, 1 or 2 for its sample's low, medium or high layer; -1 outside one.
  int get_quality() const;
  // The frames its blocks hold together.
  std::int64_t get_upload_state() const;
  // Only the sum counts: the blocks are not checked for gaps or overlaps.
  bool is_complete() const;
  // Inside an open transaction.
  void ext_add_block(const std::uint8_t *key_ptr, std::uint32_t key_len, std::int64_t position, std::int64_t duration);
  // A transaction of its own that is no undo step; nothing while another
  // session is open.
  void tx_add_block(const std::uint8_t *key_ptr, std::uint32_t key_len, std::int64_t position, std::int64_t duration);
  bool operator<(const SampleCompLayer &other) const { return get_ref() < other.get_ref(); }

  kiv::vorl::Enum<CompType, 0, 2> _comp_type;
  kiv::vorl::Collection<SampleCompBlock> _block_coll;

private:
  kiv::vorl::TxSessionGuard _tx_session_guard;
};

} // namespace kiv::tessor::model
