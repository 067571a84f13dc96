#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Int64.h"

#include <cstdint>
#include <string>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A time-signature change.
class Signature : public TemporalEvent {
public:
  explicit Signature(kiv::vorl::DocumentBase &document);
  Signature(const Signature &) = delete;
  Signature &operator=(const Signature &) = delete;
  // The creation hook: the position, the numerator, the denominator.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  std::int64_t get_numerator() const { return _numerator; }
  std::int64_t get_denominator() const { return _denominator; }
  // One bar in quarter notes (6/8 gives 3).
  double get_bar_quarter() const;
  bool signature_changed() const { return _numerator.did_value_change() || _denominator.did_value_change(); }
  // A numerator of 1 to 64 over 1, 2, 4, 8 or 16: anything else would
  // divide by zero or cut bars the map cannot draw.
  static bool is_valid(std::int64_t numerator, std::int64_t denominator);
  // Inside an open transaction; an invalid signature changes nothing.
  void ext_set_signature(std::int64_t numerator, std::int64_t denominator);
  // One undo step "Change Signature"; nothing for an invalid signature or
  // when no session can start.
  void tx_set_signature(std::int64_t numerator, std::int64_t denominator);
  // "7/8", "7:8", "7 8" or "78"; false, and nothing changes, for a text
  // that gives no valid signature.
  bool tx_set_signature(const std::string &text);

  kiv::vorl::Int64 _numerator;
  kiv::vorl::Int64 _denominator;

private:
  // The text's signature, when it gives a valid one.
  static bool parse(std::int64_t &numerator, std::int64_t &denominator, const std::string &text);

  kiv::vorl::TxSessionGuard _tx_session_guard;
};

} // namespace kiv::tessor::model
