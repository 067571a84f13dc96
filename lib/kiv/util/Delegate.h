#pragma once

// A callback: a receiver object paired with a stub that calls one of its
// methods. Every callback of the system (observers, timers, GUI) is one.
//
// The stub is an instance of a template keyed by the receiver class and the
// method, so two delegates bound to the same object and method compare equal.
// A delegate does not own its receiver; the receiver must outlive every
// signal. Not locked: bind before handing the delegate to another thread.

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace kiv::util {

class Delegate {
public:
  // Receives the receiver object and the address of the parameter (null for
  // methods without one).
  using StubPtr = void (*)(void *receiver_ptr, void *param_ptr);

  Delegate() = default;
  virtual ~Delegate() = default;
  Delegate(const Delegate &other) = default;
  Delegate &operator=(const Delegate &other) = default;

  // Method without parameter.
  template <class T, auto M>
  void set(T &obj) {
    static_assert(std::is_invocable_v<decltype(M), T &>, "the method must take no parameter");
    bind(obj, nullptr, &method_receiver_void<T, M>);
  }
  // Method taking P by value.
  template <class T, class P, auto M>
  void param_set(T &obj) {
    static_assert(std::is_same_v<typename MethodTraits<decltype(M)>::Param, P>,
                  "the method must take P by value");
    bind(obj, &typeid(P), &method_receiver_param<T, M>);
  }
  // Method taking a P reference.
  template <class T, class P, auto M>
  void param_ref_set(T &obj) {
    static_assert(std::is_same_v<typename MethodTraits<decltype(M)>::Param, P &>,
                  "the method must take a P reference");
    bind(obj, &typeid(P), &method_receiver_param_ref<T, M>);
  }
  // Method taking a constant P reference.
  template <class T, class P, auto M>
  void const_param_ref_set(T &obj) {
    static_assert(std::is_same_v<typename MethodTraits<decltype(M)>::Param, const P &>,
                  "the method must take a constant P reference");
    bind(obj, &typeid(P), &method_receiver_const_param_ref<T, M>);
  }

  void reset() {
    _receiver_ptr = nullptr;
    _param_type_info_ptr = nullptr;
    _stub = nullptr;
  }
  bool is_set() const { return _stub != nullptr; }
  void *get_receiver_ptr() const { return _receiver_ptr; }

  // Signals do nothing on an unset delegate. The parameter's type is not
  // checked: signal with the type the method takes.
  void signal() const { cast_signal(nullptr); }
  template <class P>
  void param_signal(P val) const {
    cast_signal(&val);
  }
  template <class P>
  void param_ref_signal(P &val) const {
    cast_signal(&val);
  }
  template <class P>
  void const_param_ref_signal(const P &val) const {
    cast_signal(const_cast<P *>(&val));
  }
  // Calls only when the argument's dynamic type is exactly the recorded
  // parameter type (a derived object does not match a base binding).
  template <class P>
  void param_ref_signal_if_match(P &val) const {
    if (_stub == nullptr || _param_type_info_ptr == nullptr || typeid(val) != *_param_type_info_ptr) {
      return;
    }
    if constexpr (std::is_polymorphic_v<P>) {
      // The most derived object is of the recorded type: hand its address.
      cast_signal(const_cast<void *>(dynamic_cast<const volatile void *>(&val)));
    } else {
      cast_signal(&val);
    }
  }
  void cast_signal(void *param_ptr) const {
    if (_stub != nullptr) {
      _stub(_receiver_ptr, param_ptr);
    }
  }

  // The recorded parameter type takes no part in comparisons.
  bool operator==(const Delegate &other) const {
    return _receiver_ptr == other._receiver_ptr && _stub == other._stub;
  }
  bool operator!=(const Delegate &other) const { return !(*this == other); }
  bool operator<(const Delegate &other) const {
    const auto r_a = reinterpret_cast<std::uintptr_t>(_receiver_ptr);
    const auto r_b = reinterpret_cast<std::uintptr_t>(other._receiver_ptr);
    if (r_a != r_b) {
      return r_a < r_b;
    }
    return reinterpret_cast<std::uintptr_t>(_stub) < reinterpret_cast<std::uintptr_t>(other._stub);
  }

  // The receiver is converted to the method's own class before the call, so
  // the member pointer is used with its exact type: a method of a base class
  // bound on a derived receiver adjusts the object pointer, never the member
  // pointer.
  template <class T, auto M>
  static void method_receiver_void(void *receiver_ptr, void * /*param_ptr*/) {
    (receiver_of<T, M>(receiver_ptr)->*M)();
  }
  template <class T, auto M>
  static void method_receiver_param(void *receiver_ptr, void *param_ptr) {
    using P = typename MethodTraits<decltype(M)>::Param;
    (receiver_of<T, M>(receiver_ptr)->*M)(*static_cast<P *>(param_ptr));
  }
  template <class T, auto M>
  static void method_receiver_param_ref(void *receiver_ptr, void *param_ptr) {
    using P = std::remove_reference_t<typename MethodTraits<decltype(M)>::Param>;
    (receiver_of<T, M>(receiver_ptr)->*M)(*static_cast<P *>(param_ptr));
  }
  template <class T, auto M>
  static void method_receiver_const_param_ref(void *receiver_ptr, void *param_ptr) {
    using P = std::remove_reference_t<typename MethodTraits<decltype(M)>::Param>;
    (receiver_of<T, M>(receiver_ptr)->*M)(*static_cast<P *>(param_ptr));
  }

private:
  template <class M>
  struct MethodTraits {
    using Param = void;
  };
  template <class C, class R, class A>
  struct MethodTraits<R (C::*)(A)> {
    using Param = A;
  };
  template <class C, class R, class A>
  struct MethodTraits<R (C::*)(A) noexcept> {
    using Param = A;
  };

  // The class that declares the method (any member pointer type F C::*).
  template <class M>
  struct MemberClass;
  template <class C, class F>
  struct MemberClass<F C::*> {
    using Type = C;
  };

  template <class T, auto M>
  static typename MemberClass<decltype(M)>::Type *receiver_of(void *receiver_ptr) {
    return static_cast<T *>(receiver_ptr);
  }

  template <class T>
  void bind(T &obj, const std::type_info *param_type_info_ptr, StubPtr stub) {
    _receiver_ptr = static_cast<void *>(&obj);
    _param_type_info_ptr = param_type_info_ptr;
    _stub = stub;
  }

  void *_receiver_ptr = nullptr;
  // Null for methods without parameter.
  const std::type_info *_param_type_info_ptr = nullptr;
  StubPtr _stub = nullptr;
};

} // namespace kiv::util
