#pragma once

#include "kiv/lurn/SmevPluginCommonInterface.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/sys/FileRef.h"
#include "kiv/util/ObserverInterface.h"

#include <set>
#include <vector>

namespace kiv::lurn {

class PluginFactory;
class SmevPluginFactoryCbInterface;

// Hands out the factory of a plug-in library, loading the library and
// building its factory only when no live object has one. A library stays
// loaded while a factory made from it lives; a factory lives while an
// instance made from it lives, while it is the last one built (so that it
// survives until its first instance), or for good when it says it wraps
// another format. Instances register (add_plugin) and tell it when they go.
// One thread at a time, never the audio thread.
class PluginInstancePool : public kiv::util::ObserverInterface {
public:
  using FactorySPtr = kiv::mem::SharedPtr<PluginFactory>;

  explicit PluginInstancePool(SmevPluginFactoryCbInterface &factory_callback);
  // Live instances are left running without observer (logged).
  ~PluginInstancePool() override;
  PluginInstancePool(const PluginInstancePool &) = delete;
  PluginInstancePool &operator=(const PluginInstancePool &) = delete;

  // 0 with fact set, or the loader's or the factory's error with fact null.
  int get_factory_for_lib(FactorySPtr &fact, const kiv::sys::FileRef &lib);
  void add_plugin(SmevPluginCommonInterface &plugin);
  void set_fact_as_persistent(PluginFactory &fact);
  // The factories of the live instances, one per library, in library order.
  void get_instantiated_factory_list(std::vector<FactorySPtr> &fact_list) const;

  int get_nbr_plugins(SmevPluginType type) const { return int(_plugin_list_arr[type].size()); }
  bool is_tmp_factory(const PluginFactory &fact) const;
  bool is_persistent_factory(const PluginFactory &fact) const;

protected:
  void do_update(kiv::util::ObservableInterface &subject) override;

private:
  struct LessByAddress {
    bool operator()(const FactorySPtr &a, const FactorySPtr &b) const { return a.get() < b.get(); }
  };
  using FactorySet = std::set<FactorySPtr, LessByAddress>;
  using PluginList = std::vector<SmevPluginCommonInterface *>;

  int instantiate_factory(FactorySPtr &fact, const kiv::sys::FileRef &lib);
  static bool set_has(const FactorySet &set, const PluginFactory &fact);

  SmevPluginFactoryCbInterface &_factory_callback;
  PluginList _plugin_list_arr[SmevPluginType_NBR_ELT];
  FactorySet _tmp_factory_set;
  FactorySet _persistent_factory_set;
};

} // namespace kiv::lurn
