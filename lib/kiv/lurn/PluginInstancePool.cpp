#include "kiv/lurn/PluginInstancePool.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/SmevCmdSender.h"
#include "kiv/odbg/LogMgr.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/EntryPointCmd.h"
#include "kiv/pibase/Err.h"
#include "kiv/sys/DynLibLoader.h"

#include <algorithm>
#include <map>
#include <string>

namespace kiv::lurn {

namespace {

constexpr int LEVEL_ERR = kiv::odbg::Debugger::Level_ERROR;

std::string path_for_log(const kiv::sys::FileRef &lib) {
  try {
    return SmevCmdSender::make_log_safe(lib.to_utf8_path().c_str());
  } catch (...) {
    return SmevCmdSender::make_log_safe(lib.get_name().c_str());
  }
}

} // namespace

PluginInstancePool::PluginInstancePool(SmevPluginFactoryCbInterface &factory_callback)
    : _factory_callback(factory_callback) {}

PluginInstancePool::~PluginInstancePool() {
  for (int type = 0; type < SmevPluginType_NBR_ELT; ++type) {
    PluginList &list = _plugin_list_arr[type];
    if (!list.empty()) {
      KIV_LOG(kiv::odbg::Debugger::Level_WARNING,
              "dtor(): Pool destructed whereas %1% plug-in(s) of type %2% still exist, leaving them orphan",
              int(list.size()), type);
      for (SmevPluginCommonInterface *plugin_ptr : list) {
        plugin_ptr->remove_observer(*this);
      }
      list.clear();
    }
  }
  _persistent_factory_set.clear();
  _tmp_factory_set.clear();
}

bool PluginInstancePool::set_has(const FactorySet &set, const PluginFactory &fact) {
  return std::any_of(set.begin(), set.end(), [&fact](const FactorySPtr &f) { return f.get() == &fact; });
}

bool PluginInstancePool::is_tmp_factory(const PluginFactory &fact) const { return set_has(_tmp_factory_set, fact); }

bool PluginInstancePool::is_persistent_factory(const PluginFactory &fact) const {
  return set_has(_persistent_factory_set, fact);
}

int PluginInstancePool::get_factory_for_lib(FactorySPtr &fact, const kiv::sys::FileRef &lib) {
  for (const PluginList &list : _plugin_list_arr) {
    for (SmevPluginCommonInterface *plugin_ptr : list) {
      if (plugin_ptr->get_lib_file_ref() == lib) {
        fact = plugin_ptr->get_factory();
        return kiv::pibase::Err_OK;
      }
    }
  }
  for (const FactorySet *set_ptr : {&_tmp_factory_set, &_persistent_factory_set}) {
    for (const FactorySPtr &f : *set_ptr) {
      if (f->get_lib_file_ref() == lib) {
        fact = f;
        return kiv::pibase::Err_OK;
      }
    }
  }
  return instantiate_factory(fact, lib);
}

int PluginInstancePool::instantiate_factory(FactorySPtr &fact, const kiv::sys::FileRef &lib) {
  kiv::sys::DynLibLoader::DynLibSPtr lib_sptr;
  int ret = kiv::sys::DynLibLoader::use_instance().use_dll_with_required_fnc(lib_sptr, lib, {"kiv_entry_point"});
  if (ret != 0) {
    return ret;
  }
  auto entry_ptr = reinterpret_cast<kiv::pibase::EntryPointFnc>(lib_sptr->map_function("kiv_entry_point"));
  if (entry_ptr == nullptr) {
    KIV_LOG(LEVEL_ERR, "instantiate_factory(): Cannot map kiv_entry_point in %1%.", path_for_log(lib).c_str());
    return kiv::pibase::Err_NOT_IMPLEMENTED;
  }
  kiv::odbg::LogMgr::PluginCallback log_fnc = &kiv::odbg::LogMgr::execute_command;
  if (entry_ptr(kiv::pibase::EntryPointCmd_ATTACH_ODBG, reinterpret_cast<void *>(log_fnc)) == 0) {
    KIV_LOG(kiv::odbg::Debugger::Level_INFO, "instantiate_factory(): Rerouted debugging info from %1%",
            path_for_log(lib).c_str());
  } else {
    KIV_LOG(LEVEL_ERR, "instantiate_factory(): failed to reroute debugging info from %1%.",
            path_for_log(lib).c_str());
  }
  FactorySPtr new_fact;
  try {
    new_fact = FactorySPtr(new PluginFactory(entry_ptr, _factory_callback, lib_sptr, *this));
  } catch (...) {
    KIV_LOG(LEVEL_ERR, "instantiate_factory(): Failed to create the plug-in factory for %1%",
            path_for_log(lib).c_str());
    return Err_PLUGIN_CREATION_FAILED;
  }
  _tmp_factory_set.clear();
  _tmp_factory_set.insert(new_fact);
  ret = new_fact->init();
  if (ret != kiv::pibase::Err_OK) {
    fact = FactorySPtr();
    return ret;
  }
  fact = new_fact;
  return kiv::pibase::Err_OK;
}

void PluginInstancePool::add_plugin(SmevPluginCommonInterface &plugin) {
  plugin.add_observer(*this);
  _plugin_list_arr[plugin.get_type()].push_back(&plugin);
}

void PluginInstancePool::set_fact_as_persistent(PluginFactory &fact) {
  for (auto it = _tmp_factory_set.begin(); it != _tmp_factory_set.end(); ++it) {
    if (it->get() == &fact) {
      _persistent_factory_set.insert(*it);
      _tmp_factory_set.erase(it);
      return;
    }
  }
  for (const PluginList &list : _plugin_list_arr) {
    for (SmevPluginCommonInterface *plugin_ptr : list) {
      FactorySPtr f = plugin_ptr->get_factory();
      if (f.get() == &fact) {
        _persistent_factory_set.insert(f);
        return;
      }
    }
  }
}

void PluginInstancePool::get_instantiated_factory_list(std::vector<FactorySPtr> &fact_list) const {
  std::map<kiv::sys::FileRef, FactorySPtr> by_lib;
  for (const PluginList &list : _plugin_list_arr) {
    for (SmevPluginCommonInterface *plugin_ptr : list) {
      by_lib.emplace(plugin_ptr->get_lib_file_ref(), plugin_ptr->get_factory());
    }
  }
  fact_list.clear();
  for (auto &entry : by_lib) {
    fact_list.push_back(entry.second);
  }
}

void PluginInstancePool::do_update(kiv::util::ObservableInterface &subject) {
  auto *plugin_ptr = dynamic_cast<SmevPluginCommonInterface *>(&subject);
  if (plugin_ptr == nullptr) {
    return;
  }
  for (PluginList &list : _plugin_list_arr) {
    auto it = std::find(list.begin(), list.end(), plugin_ptr);
    if (it != list.end()) {
      FactorySPtr f = plugin_ptr->get_factory();
      for (auto fit = _tmp_factory_set.begin(); fit != _tmp_factory_set.end(); ++fit) {
        if (fit->get() == f.get()) {
          _tmp_factory_set.erase(fit);
          break;
        }
      }
      list.erase(it);
      return;
    }
  }
}

} // namespace kiv::lurn
