#pragma once

#include "kiv/sys/Guid.h"
#include "kiv/sys/Mutex.h"
#include "kiv/util/SingletonBase.h"

#include <string>

namespace kiv::tessor::client::pace {

// The paths of the local sample cache's files, derived from one sample
// folder: "main" holds each sample's WAV file, "peaks" its peak file, both
// named by the sample's identifier. Nothing of a path comes from file
// contents or messages: only the folder, fixed names and the identifier's
// digits.
//
// The folder defaults to the user's documents folder + "Dranvek/Kiv
// Tessor/samples" until set_sample_path is called (tests point it at a
// temporary folder). Any thread.
class SampleCachePaths : public kiv::util::SingletonBase<SampleCachePaths> {
public:
  // An empty folder makes every derived path empty.
  void set_sample_path(const std::string &path);
  std::string get_sample_path() const;
  // Computed each time; empty when the documents folder cannot be found.
  static std::string get_default_sample_path();

  // sample folder/main/<identifier>.wav
  std::string get_sample_wav_path(const kiv::sys::Guid &guid) const;
  // sample folder/peaks/<identifier>.peak
  std::string get_sample_peak_path(const kiv::sys::Guid &guid) const;

private:
  friend class kiv::util::SingletonBase<SampleCachePaths>;

  SampleCachePaths() = default;

  std::string make_path(const char *folder, const kiv::sys::Guid &guid, const char *ext) const;

  kiv::sys::Mutex _mutex;
  bool _set_flag = false;
  std::string _sample_path;
};

} // namespace kiv::tessor::client::pace
