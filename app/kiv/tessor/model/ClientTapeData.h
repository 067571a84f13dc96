#pragma once

#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's input of a tape plug-in.
class ClientTapeData : public kiv::vorl::Object {
public:
  explicit ClientTapeData(kiv::vorl::DocumentBase &document);
  ClientTapeData(const ClientTapeData &) = delete;
  ClientTapeData &operator=(const ClientTapeData &) = delete;
  // The creation hook: the creating user; no input (-1).
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Int64 _user_id;
  kiv::vorl::Int64 _input_pin_nbr;
};

} // namespace kiv::tessor::model
