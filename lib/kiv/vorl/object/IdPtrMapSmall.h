#pragma once

#include <cstdint>
#include <typeinfo>

namespace kiv::vorl {

// A tiny map from a type to an untyped pointer, so that views and engine
// objects can hang their own object on a document object. Linear search;
// grows by one entry per new type. Owns its array, never the pointers.
class IdPtrMapSmall {
public:
  IdPtrMapSmall() = default;
  ~IdPtrMapSmall();
  IdPtrMapSmall(const IdPtrMapSmall &) = delete;
  IdPtrMapSmall &operator=(const IdPtrMapSmall &) = delete;

  // The pointer kept for T, or null.
  template <class T>
  T *get() const {
    return static_cast<T *>(find(typeid(T)));
  }
  // Stores or replaces the pointer kept for T (null too; entries stay).
  template <class T>
  void set(T *ptr) {
    store(typeid(T), const_cast<void *>(static_cast<const void *>(ptr)));
  }

  std::uint32_t size() const { return _size; }

private:
  struct IdPtr {
    const std::type_info *_type_info_ptr;
    void *_ptr;
  };

  void *find(const std::type_info &type) const;
  void store(const std::type_info &type, void *ptr);

  std::uint32_t _size = 0;
  IdPtr *_data_ptr = nullptr;
};

} // namespace kiv::vorl
