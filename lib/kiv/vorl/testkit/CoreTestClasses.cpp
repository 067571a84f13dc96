#include "CoreTestClasses.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ObjectManager.h"

namespace kiv::vorl::core_test {

void declare_core_classes() {
  static const bool done = [] {
    ClassDescManager::declare_basic_types();
    auto &leaf = ClassDescription<Leaf>::use();
    leaf.set_name("test.core.Leaf");
    ClassDescManager::declare(leaf);

    auto &trio = ClassDescription<Trio>::use();
    trio.set_name("test.core.Trio");
    trio.push_var_desc(&Trio::_a, "_a");
    trio.push_var_desc(&Trio::_b, "_b");
    trio.push_var_desc(&Trio::_c, "_c");
    ClassDescManager::declare(trio);

    auto &trio_plus = ClassDescription<TrioPlus>::use();
    trio_plus.set_name("test.core.TrioPlus");
    trio_plus.inherit<Trio>();
    trio_plus.push_var_desc(&TrioPlus::_d, "_d");
    ClassDescManager::declare(trio_plus);

    auto &holder = ClassDescription<Holder>::use();
    holder.set_name("test.core.Holder");
    holder.push_var_desc(&Holder::_trio, "_trio");
    holder.push_var_desc(&Holder::_x, "_x");
    ClassDescManager::declare(holder);

    auto &root = ClassDescription<CoreRoot>::use();
    root.set_name("test.core.CoreRoot");
    root.push_var_desc(&CoreRoot::_p, "_p");
    root.push_var_desc(&CoreRoot::_q, "_q");
    ClassDescManager::declare(root);

    auto &synced = ClassDescription<Synced>::use();
    synced.set_name("test.core.Synced");
    ClassDescManager::declare(synced);
    return true;
  }();
  (void)done;
}

void CoreDoc::tear_down() {
  if (!has_object_manager()) {
    return;
  }
  set_controller(Controller_DOC_RELEASE);
  use_object_manager().release_root();
  enable_post(true);
  use_object_manager().empty_recycle_bin();
  enable_post(false);
  set_controller(Controller_NONE);
}

} // namespace kiv::vorl::core_test
