#pragma once

// The payload of a custom event: one object of any trivially copyable class,
// built in place in a byte buffer and found again by class identity.
// Payloads are copied as raw bytes, so a payload class must copy like its
// bytes (numbers, non-owning pointers): its copy is trivial. A destructor of
// its own is allowed; it runs once, on the delivered copy. GUI thread only.

#include <cstdint>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace kiv::zarn {

// Copies the way a byte copy does. Trivial assignment rules out every owning
// class (strings, containers, smart pointers) yet, unlike trivially copyable,
// allows a destructor that only counts or logs.
template <class T>
inline constexpr bool is_byte_copyable_v = std::is_trivially_copy_assignable_v<T> && std::is_copy_constructible_v<T>;

class Custom {
public:
  using DtorFnc = void (*)(void *ptr);

  Custom() = default;
  // Frees the bytes without running the payload's destroy function: only
  // the delivered copy runs it (reset).
  virtual ~Custom() = default;
  Custom(const Custom &other) { copy(other); }
  Custom &operator=(const Custom &other) {
    if (this != &other) {
      copy(other);
    }
    return *this;
  }

  template <class T>
  void set(const T &value) {
    static_assert(is_byte_copyable_v<T>, "a payload is copied byte for byte");
    release_data();
    _type_info_ptr = &typeid(T);
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the buffer is only so aligned");
    _data.assign(sizeof(T), 0);
    new (_data.data()) T(value);
    _dtor_fnc = &method_dtor<T>;
  }

  // The bytes as a T; the caller has matched the identity.
  template <class T>
  explicit operator T &() {
    return *std::launder(reinterpret_cast<T *>(_data.data()));
  }
  template <class T>
  T &as() {
    return static_cast<T &>(*this);
  }

  void copy(const Custom &other) {
    _type_info_ptr = other._type_info_ptr;
    _dtor_fnc = other._dtor_fnc;
    _data = other._data;
  }
  void reset() {
    _type_info_ptr = nullptr;
    release_data();
  }
  const std::type_info *get_type_info_ptr() const { return _type_info_ptr; }

  template <class T>
  static void method_dtor(void *ptr) {
    static_cast<T *>(ptr)->~T();
  }

private:
  void release_data() {
    if (!_data.empty()) {
      if (_dtor_fnc != nullptr) {
        _dtor_fnc(_data.data());
      }
      _data.clear();
      _dtor_fnc = nullptr;
    }
  }

  const std::type_info *_type_info_ptr = nullptr;
  std::vector<std::uint8_t> _data;
  DtorFnc _dtor_fnc = nullptr;
};

} // namespace kiv::zarn
