#include "kiv/sys/ResourceLoader.h"

#include "kiv/sys/ResourceLoaderImpl.h"

namespace kiv::sys {

ResourceLoader::Table::Table(const Entry *entry_arr, std::size_t nbr_entries)
    : _entry_arr(entry_arr), _nbr_entries(nbr_entries) {
  ResourceLoaderImpl::add_table(*this, _next_ptr);
}

ResourceLoader::ResourceLoader() : _impl_ptr(std::make_unique<ResourceLoaderImpl>()) {}

ResourceLoader::~ResourceLoader() = default;

bool ResourceLoader::load(std::vector<std::uint8_t> &data, const std::string &name) const {
  const Entry *entry_ptr = _impl_ptr->find(name);
  if (entry_ptr == nullptr || entry_ptr->_size == 0 || entry_ptr->_data_ptr == nullptr) {
    return false;
  }
  data.assign(entry_ptr->_data_ptr, entry_ptr->_data_ptr + entry_ptr->_size);
  return true;
}

std::vector<const ResourceLoader::Entry *> ResourceLoader::get_all_entries() const {
  return _impl_ptr->get_all_entries();
}

} // namespace kiv::sys
