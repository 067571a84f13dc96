#pragma once

#include "kiv/tessor/model/Rack.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The master rack.
class Master : public Rack {
public:
  explicit Master(kiv::vorl::DocumentBase &document);
  Master(const Master &) = delete;
  Master &operator=(const Master &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
  // Fills a new master: its volume stage "Volume", the name "Master", the
  // connection to the audio output and one track (inside a session).
  void ext_init();
};

} // namespace kiv::tessor::model
