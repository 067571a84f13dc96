#pragma once

#include "kiv/lurn/SmevCmdSender.h"
#include "kiv/lurn/SmevComponentInterface.h"
#include "kiv/lurn/SmevComponentMixin.h"
#include "kiv/lurn/SmevPluginFactoryCbInterface.h"
#include "kiv/lurn/SmevPluginFactoryInterface.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/sys/DynLib.h"

#include <list>
#include <string>

namespace kiv::lurn {

class PluginInstanceCbInterface;
class PluginInstancePool;
class SmevPluginDsp;
class SmevPluginViewCtrl;
class SmevPluginViewCtrlCbInterface;

// The host side of one plug-in library's factory: keeps the library loaded,
// builds the factory inside it (init), answers the factory's calls to the
// host, sends it the factory commands and makes plug-in instances. Its
// destructor sends DESTROY when the factory was built, then lets the
// library go. Used by the instance pool and the farm, one thread at a time,
// never on the audio thread.
class PluginFactory : public virtual SmevPluginFactoryInterface,
                      public SmevComponentMixin,
                      public virtual SmevComponentInterface {
public:
  using EntryPointPtr = int (*)(int cmd, void *data_ptr);
  using IdList = std::list<std::string>;

  // Longest reply to FIND_CLOSEST_UNIQUE_ID.
  static constexpr int ID_LIST_LEN_INIT = 1023;
  static constexpr int ID_LIST_LEN_MAX = 0xA00000;

  PluginFactory(EntryPointPtr entry_point_ptr, SmevPluginFactoryCbInterface &callback,
                const kiv::mem::SharedPtr<kiv::sys::DynLib> &lib_sptr, PluginInstancePool &pi_pool);
  ~PluginFactory() override;
  PluginFactory(const PluginFactory &) = delete;
  PluginFactory &operator=(const PluginFactory &) = delete;

  // Builds the factory in the library: 0, the entry point's error, or
  // -11452 when it filled nothing.
  int init();
  const kiv::sys::FileRef &get_lib_file_ref() const { return _lib_sptr->get_lib_file_ref(); }
  bool is_initialised() const { return _factory._to_plug_fnc_ptr != nullptr; }
  kiv::pibase::BidirComPoint &use_com_point() { return _factory; }

  // A DSP instance: plugin_sptr always holds the new proxy; on failure its
  // point has no plug-in half.
  int instantiate_dsp(kiv::mem::SharedPtr<SmevPluginDsp> &plugin_sptr, const std::string &unique_id,
                      bool confined_flag, const kiv::mem::SharedPtr<PluginFactory> &this_sptr,
                      PluginInstanceCbInterface &callback);
  // A view controller, connected to main_plug_ptr when there is one.
  int instantiate_viewctrl(kiv::mem::SharedPtr<SmevPluginViewCtrl> &plugin_sptr, SmevPluginDsp *main_plug_ptr,
                           const std::string &unique_id, const kiv::mem::SharedPtr<PluginFactory> &this_sptr,
                           SmevPluginViewCtrlCbInterface &callback);
  using SmevPluginFactoryInterface::find_closest_unique_id;
  int find_closest_unique_id(IdList &id_list, const std::string &unique_id);
  // One identifier per line (line feed); a final line feed ends the last
  // line. The first bad line ends the split with the check's error.
  static int extract_id_list(IdList &id_list, const std::string &txt);

  static int factory_callback_static(kiv::pibase::BidirComPoint *com_ptr, int cmd, void *data_ptr);

protected:
  // The description, then, once, the check for "is_wrapper".
  int do_describe(std::vector<std::uint8_t> &data) override;

  int do_refresh(const char *blacklist_0, kiv::smev::PluginFactory::RefreshType refresh_type) override;
  int do_instantiate(const char *unique_id_0, bool confined_flag, kiv::pibase::BidirComPoint &com_point) override;
  int do_find_closest_unique_id(const char *unique_id_0, std::string &id_list) override;

private:
  int factory_callback(int cmd, void *data_ptr);
  void reset_com_point();
  // The plug-in half of the factory's point, or -2 when it has none.
  int call_factory(int cmd, void *data_ptr);

  // Declared first: released last, after DESTROY.
  kiv::mem::SharedPtr<kiv::sys::DynLib> _lib_sptr;
  EntryPointPtr _entry_point_ptr;
  SmevPluginFactoryCbInterface &_callback;
  PluginInstancePool &_pi_pool;
  kiv::pibase::BidirComPoint _factory;
  SmevCmdSender _cmd_sender;
  bool _persistent_check_flag = false;
};

} // namespace kiv::lurn
