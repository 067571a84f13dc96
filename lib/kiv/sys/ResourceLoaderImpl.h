#pragma once

#include "kiv/sys/ResourceLoader.h"

#include <atomic>
#include <vector>

namespace kiv::sys {

// The process-wide chain of resource tables and the look-up over it.
class ResourceLoaderImpl {
public:
  virtual ~ResourceLoaderImpl() = default;

  // Links a table in front of the chain; safe during static initialisation
  // and from any thread.
  static void add_table(ResourceLoader::Table &table, const ResourceLoader::Table *&next_ref);

  // The first entry called name, or null; names compare without regard to
  // the case of ASCII letters.
  const ResourceLoader::Entry *find(const std::string &name) const;

  std::vector<const ResourceLoader::Entry *> get_all_entries() const;

private:
  static std::atomic<const ResourceLoader::Table *> &use_head();
};

} // namespace kiv::sys
