#pragma once

#include "kiv/vorl/object/ClassDescriptionMaster.h"

#include <concepts>
#include <new>
#include <type_traits>

namespace kiv::vorl {

namespace detail {

template <class M>
struct CdmClassOf {
  using type = M;
};
template <class M>
  requires requires { typename M::CdmClass; }
struct CdmClassOf<M> {
  using type = typename M::CdmClass;
};

template <class C>
C *args_ctor_owner(void (C::*)(Args &));

// True when T itself declares `void ctor(Args &)` (not merely inherits it).
template <class T>
constexpr bool has_own_args_ctor() {
  if constexpr (requires { args_ctor_owner(&T::ctor); }) {
    return std::is_same_v<decltype(args_ctor_owner(&T::ctor)), T *>;
  } else {
    return false;
  }
}

} // namespace detail

// The class whose description stands for a member of class M: M itself, or
// M::CdmClass when M names one (every Array<T> is described by ArrayMaster,
// every Enum<E> by EnumMaster, ...).
template <class M>
using cdm_class_t = typename detail::CdmClassOf<M>::type;

// The description of class T, made on the first use() and kept for the
// process. T is constructed from the document (T(DocumentBase &)); its
// members are C++ data members constructed in the order of push_var_desc.
// A declare function names the class, calls inherit<S>() first, then
// push_var_desc for each member in declaration order, and ends with
// ClassDescManager::declare(use()).
template <class T>
class ClassDescription : public ClassDescriptionMaster {
public:
  static ClassDescription &use() {
    static ClassDescription cdm;
    return cdm;
  }

  template <class S>
  void inherit() {
    static_assert(std::is_base_of_v<S, T>, "inherit<S>: S must be a base of T");
    inherit_cdm(ClassDescription<S>::use());
  }

  template <class M>
  void push_var_desc(M T::*, const char *name_0) {
    push_var_cdm(ClassDescription<cdm_class_t<M>>::use(), name_0);
  }

private:
  ClassDescription() : ClassDescriptionMaster(static_cast<int>(sizeof(T)), alignof(T)) {}

  Object *do_create(void *mem, DocumentBase &document) const override {
    if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, DocumentBase &>) {
      return new (mem) T(document);
    } else {
      (void)mem;
      (void)document;
      return nullptr;
    }
  }

  void do_ctor(Object &object, Args &args) const override {
    if (const ClassDescriptionMaster *super_cdm_ptr = get_super_cdm_ptr()) {
      super_cdm_ptr->ctor(object, args);
    }
    if constexpr (detail::has_own_args_ctor<T>()) {
      T *obj_ptr = dynamic_cast<T *>(&object);
      if (obj_ptr != nullptr) {
        obj_ptr->T::ctor(args);
      }
    }
  }
};

} // namespace kiv::vorl
