#pragma once

// The note-like document of the writing and reading benchmarks: notes with a
// position, a gain and an inline name, in a collection and an array under a
// root that also holds one deflated blob.

#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>

namespace kiv::bench {

class BenchNote : public vorl::Object {
public:
  explicit BenchNote(vorl::DocumentBase &document);
  bool operator<(const BenchNote &other) const { return get_ref() < other.get_ref(); }

  vorl::Int64 _pos;
  vorl::Float64 _gain;
  vorl::Blob _name;
};

class BenchNoteRoot : public vorl::Object {
public:
  explicit BenchNoteRoot(vorl::DocumentBase &document);

  vorl::Collection<BenchNote> _notes;
  vorl::Array<BenchNote> _seq;
  vorl::Blob _data;
};

// A standalone replica with an empty note root. Edits record into its
// transaction; settle() drops that transaction and runs the post phase.
class BenchNoteDocument : public vorl::DocumentBase {
public:
  BenchNoteDocument();
  ~BenchNoteDocument() override;

  BenchNoteRoot &use_root();

  // Adds nbr_notes notes (note i at position i * 480, gain 1 / (1 + i % 7),
  // named on every tenth): into the array when i % array_every ==
  // array_phase, else into the collection. Then fills the root's blob with
  // 256 KiB of a fixed pattern.
  void fill(int nbr_notes, int array_every, int array_phase);
  void settle();

protected:
  std::int64_t do_get_rev_id() const override { return 5; }
};

} // namespace kiv::bench
