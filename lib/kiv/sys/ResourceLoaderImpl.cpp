#include "kiv/sys/ResourceLoaderImpl.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace kiv::sys {

std::atomic<const ResourceLoader::Table *> &ResourceLoaderImpl::use_head() {
  // Function-local, so that tables made during static initialisation of
  // other sources find it ready.
  static std::atomic<const ResourceLoader::Table *> head{nullptr};
  return head;
}

void ResourceLoaderImpl::add_table(ResourceLoader::Table &table, const ResourceLoader::Table *&next_ref) {
  std::atomic<const ResourceLoader::Table *> &head = use_head();
  next_ref = head.load(std::memory_order_acquire);
  while (!head.compare_exchange_weak(next_ref, &table, std::memory_order_acq_rel, std::memory_order_acquire)) {
  }
}

const ResourceLoader::Entry *ResourceLoaderImpl::find(const std::string &name) const {
  for (const ResourceLoader::Table *table_ptr = use_head().load(std::memory_order_acquire); table_ptr != nullptr;
       table_ptr = table_ptr->get_next()) {
    for (std::size_t idx = 0; idx < table_ptr->get_nbr_entries(); ++idx) {
      const ResourceLoader::Entry &entry = table_ptr->get_entry_arr()[idx];
      if (entry._name_0 != nullptr && ::strcasecmp(entry._name_0, name.c_str()) == 0) {
        return &entry;
      }
    }
  }
  return nullptr;
}

std::vector<const ResourceLoader::Entry *> ResourceLoaderImpl::get_all_entries() const {
  std::vector<const ResourceLoader::Entry *> entries;
  for (const ResourceLoader::Table *table_ptr = use_head().load(std::memory_order_acquire); table_ptr != nullptr;
       table_ptr = table_ptr->get_next()) {
    for (std::size_t idx = 0; idx < table_ptr->get_nbr_entries(); ++idx) {
      const ResourceLoader::Entry &entry = table_ptr->get_entry_arr()[idx];
      if (entry._name_0 != nullptr) {
        entries.push_back(&entry);
      }
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const ResourceLoader::Entry *a, const ResourceLoader::Entry *b) {
    return std::strcmp(a->_name_0, b->_name_0) < 0;
  });
  return entries;
}

} // namespace kiv::sys
