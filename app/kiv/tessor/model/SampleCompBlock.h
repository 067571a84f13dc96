#pragma once

#include "kiv/mem/Array.h"

#include <cstdint>
#include <string>

#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class PatternInstanceTape;
class Plugin;
class Rack;
class Track;

// One stored block of a compressed sample layer: its key in the blob
// store, its first frame and its length in frames.
class SampleCompBlock : public kiv::vorl::Object {
public:
  explicit SampleCompBlock(kiv::vorl::DocumentBase &document);
  SampleCompBlock(const SampleCompBlock &) = delete;
  SampleCompBlock &operator=(const SampleCompBlock &) = delete;
  // The creation hook: the key bytes, the position and the duration, in frames.
  void ctor(kiv::vorl::Args &args);
  // Ordered by position, then reference.
  bool operator<(const SampleCompBlock &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // The key's length in bytes.
  static constexpr int KEY_SIZE = 24;
  using Key = kiv::mem::Array<std::uint8_t, KEY_SIZE>;

  std::int64_t get_position() const { return _position; }
  std::int64_t get_duration() const { return _duration; }
  // Only with has_blob_key.
  Key use_blob_key() const;
  bool has_blob_key() const { return _blob_key.get().size() == static_cast<std::size_t>(KEY_SIZE); }
  // Two lower-case hexadecimal digits per byte: 48 characters.
  static std::string to_string(const std::uint8_t *key_ptr);
  static std::string to_string(const Key &key);

  // Whether the arrangement plays a frame of the block: some loop pass of
  // an instance playing its sample overlaps it in time (passes taken whole,
  // through the root's time map); on a track, a plug-in's tracks, a rack
  // (its own enabled sample counts) or anywhere in the root's racks. False
  // for a sample without a rate or an instance without a core above 0.
  bool is_used(const PatternInstanceTape &instance) const;
  bool is_used(const Track &track) const;
  bool is_used(const Plugin &plugin) const;
  bool is_used(const Rack &rack) const;
  bool is_used() const;

private:
  // The instance test of the walks, which never raises.
  bool uses(const PatternInstanceTape &instance) const;
  // Whether a loop pass of the instance overlaps the block.
  bool plays(const PatternInstanceTape &instance) const;

public:
  kiv::vorl::Blob _blob_key;
  kiv::vorl::Int64 _position;
  kiv::vorl::Int64 _duration;
};

} // namespace kiv::tessor::model
