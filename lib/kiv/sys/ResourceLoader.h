#pragma once

// Named data resources of the program (help and tooltip texts, pictures,
// fonts). A build step turns each resource file into a generated source
// holding its bytes and a ResourceLoader::Table of them; linking that source
// into a program makes its resources loadable by name.

#include "kiv/util/SingletonBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiv::sys {

class ResourceLoaderImpl;

class ResourceLoader : public kiv::util::SingletonBase<ResourceLoader> {
public:
  // One resource: its name and its bytes.
  struct Entry {
    const char *_name_0;
    const std::uint8_t *_data_ptr;
    std::size_t _size;
  };

  // A group of resources, defined at namespace scope by a generated source;
  // constructing it makes its entries visible to the loader. A table and its
  // entries must stay alive until the program ends.
  class Table {
  public:
    Table(const Entry *entry_arr, std::size_t nbr_entries);
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const Entry *get_entry_arr() const { return _entry_arr; }
    std::size_t get_nbr_entries() const { return _nbr_entries; }
    const Table *get_next() const { return _next_ptr; }

  private:
    const Entry *_entry_arr;
    std::size_t _nbr_entries;
    const Table *_next_ptr = nullptr; // the table made before this one
  };

  ~ResourceLoader() override;

  // Copies the resource called name (ASCII letters in any case) into data.
  // False, data unchanged and nothing logged when no resource has that name
  // or it is empty.
  bool load(std::vector<std::uint8_t> &data, const std::string &name) const;

  // Every entry of every table, ordered by name (bytes compared as unsigned;
  // generated tables store upper-case names). Entries of equal names keep
  // the order of the look-up, the first being the one load() finds.
  std::vector<const Entry *> get_all_entries() const;

private:
  friend class kiv::util::SingletonBase<ResourceLoader>;
  ResourceLoader();

  std::unique_ptr<ResourceLoaderImpl> _impl_ptr;
};

} // namespace kiv::sys
