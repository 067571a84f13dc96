#pragma once

#include "kiv/tessor/model/ClientTapeData.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/vorl/object/Collection.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The audio-track plug-in: its audio patterns and each user's input.
class Tape : public Plugin {
public:
  explicit Tape(kiv::vorl::DocumentBase &document);
  Tape(const Tape &) = delete;
  Tape &operator=(const Tape &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Clears every user's recording input (a copied or pasted tape records
  // from nowhere until its users choose).
  void ext_remove_input_pin_all_clients();
  // The local user's recording input, -1 without a record.
  std::int64_t get_input_pin_nbr() const;
  // Inside an open transaction: a new empty audio pattern class with its
  // tape-note group.
  kiv::vorl::Collection<PatternClass>::iterator ext_add_pattern_class();

  kiv::vorl::Collection<ClientTapeData> _client_tape_data_coll;
};

} // namespace kiv::tessor::model
