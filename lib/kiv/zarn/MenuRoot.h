#pragma once

#include "kiv/util/Delegate.h"
#include "kiv/zarn/MenuContainer.h"

namespace kiv::zarn {

// The menu bar's own node: it answers whether the tree is being brought up
// to date and is told before and after an item fires from the bar.
class MenuRoot : public MenuContainer {
public:
  MenuRoot() : MenuContainer(nullptr) {}
  ~MenuRoot() override = default;

  void begin_update() { _updating_flag = true; }
  void end_update() { _updating_flag = false; }
  bool is_updating() const override { return _updating_flag; }
  void signal_pre() override { _pre_delegate.signal(); }
  void signal_post() override { _post_delegate.signal(); }

  // Methods without parameter, told around each item fired through the bar.
  template <class T, auto M>
  void bind_pre(T &receiver) {
    _pre_delegate.set<T, M>(receiver);
  }
  template <class T, auto M>
  void bind_post(T &receiver) {
    _post_delegate.set<T, M>(receiver);
  }
  void unbind_pre_post() {
    _pre_delegate.reset();
    _post_delegate.reset();
  }

private:
  bool _updating_flag = false;
  kiv::util::Delegate _pre_delegate;
  kiv::util::Delegate _post_delegate;
};

} // namespace kiv::zarn
