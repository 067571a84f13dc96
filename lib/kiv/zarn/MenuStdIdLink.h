#pragma once

#include "kiv/util/Delegate.h"
#include "kiv/zarn/MenuBase.h"

namespace kiv::zarn {

// Lends a component's handler to the menu bar's item of a standard command
// (a focused text field's copy, cut, paste) until unbound or destroyed.
class MenuStdIdLink {
public:
  MenuStdIdLink() = default;
  MenuStdIdLink(const MenuStdIdLink &) = delete;
  MenuStdIdLink &operator=(const MenuStdIdLink &) = delete;
  virtual ~MenuStdIdLink();

  // Releases the former binding first; an item nobody carries is logged and
  // leaves the link unbound.
  template <class T, void (T::*M)(MenuEvent &)>
  void bind(T &receiver, MenuStdId std_id) {
    kiv::util::Delegate delegate;
    delegate.param_ref_set<T, MenuEvent, M>(receiver);
    bind_delegate(delegate, std_id);
  }
  void unbind();
  MenuStdId get_std_id() const { return _std_id; }

private:
  void bind_delegate(const kiv::util::Delegate &delegate, MenuStdId std_id);

  MenuStdId _std_id = MenuStdId_NONE;
};

} // namespace kiv::zarn
