#pragma once

#include "kiv/tessor/model/ClientTapeData.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/vorl/object/Collection.h"

#include <cstdint>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The audio-track plug-in: its audio patterns and each user's recording
// input (the number of the audio input pin that user records from, -1 for
// none). Choosing a pin on an armed tape disarms, for that user, the other
// tapes listening to it; a user's pin does not change while that user
// records.
class Tape : public Plugin {
public:
  explicit Tape(kiv::vorl::DocumentBase &document);
  Tape(const Tape &) = delete;
  Tape &operator=(const Tape &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Collection<ClientTapeData> &use_client_tape_data_coll() { return _client_tape_data_coll; }
  // The local user's record, or null; cached by reference.
  ClientTapeData *use_self_client_data() const;
  // The local user's pin, -1 without a record.
  std::int64_t get_input_pin_nbr() const;
  // The local pin changed in the change observed (or its record came).
  bool input_pin_nbr_changed() const;

  // One undoable step each, "Change Tape Input" / "Remove Tape Input";
  // nothing while the local user records or another session is open.
  void tx_set_input_pin_nbr(std::int64_t pin);
  void tx_remove_input_pin();
  // Inside an open transaction, without the recording check: disarms the
  // other tapes on pin when this one is armed, then takes pin.
  void ext_set_input_pin_nbr(std::int64_t pin);
  // When this tape is armed for the local user: every other tape on which
  // the local user listens to pin has the local user's arming cleared.
  void ext_set_input_pin_nbr_disable_other_record(std::int64_t pin);
  // Every other tape on which the local user listens to pin loses it.
  void ext_set_input_pin_nbr_remove_other_pin(std::int64_t pin);
  // Clears every user's recording input and every user's arming on the
  // tape's tracks (a copied or pasted tape records from nowhere until its
  // users choose).
  void ext_remove_input_pin_all_clients();

  // Inside an open transaction: a new empty audio pattern class with its
  // tape-note group; or a copy of model.
  using Plugin::ext_add_pattern_class;
  kiv::vorl::Collection<PatternClass>::iterator ext_add_pattern_class();

  kiv::vorl::Collection<ClientTapeData> _client_tape_data_coll;

protected:
  void do_update_client_data_cache() override;

private:
  ClientTapeData &ext_use_self_client_data();
  // Pin -1 for the local user and the local arming cleared on the tracks.
  void ext_remove_input_pin();
  // False while the local user records.
  bool can_change_input_pin_nbr() const;
  template <class Fn> void for_other_tapes(Fn fn);

  mutable std::int64_t _self_client_data_ref = 0;
};

} // namespace kiv::tessor::model
