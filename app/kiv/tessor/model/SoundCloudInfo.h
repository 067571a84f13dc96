#pragma once

#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's SoundCloud identifiers.
class SoundCloudInfo : public kiv::vorl::Object {
public:
  explicit SoundCloudInfo(kiv::vorl::DocumentBase &document);
  SoundCloudInfo(const SoundCloudInfo &) = delete;
  SoundCloudInfo &operator=(const SoundCloudInfo &) = delete;
  // The creation hook: no arguments; no user, no song (-1).
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Int64 _user_id;
  kiv::vorl::Int64 _song_id;
};

} // namespace kiv::tessor::model
