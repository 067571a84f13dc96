#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/sys/FileRef.h"
#include "kiv/util/ObservableInterface.h"

namespace kiv::lurn {

class PluginFactory;

enum SmevPluginType : int {
  SmevPluginType_DSP = 0,
  SmevPluginType_VIEWCTRL = 1,

  SmevPluginType_NBR_ELT
};

// What the instance pool knows of any plug-in instance: its kind, the
// library and factory it comes from, its communication point. An instance
// notifies its observer when it goes away.
class SmevPluginCommonInterface : public virtual kiv::util::ObservableInterface {
public:
  SmevPluginType get_type() const { return do_get_type(); }
  const kiv::sys::FileRef &get_lib_file_ref() const { return do_get_lib_file_ref(); }
  kiv::mem::SharedPtr<PluginFactory> get_factory() const { return do_get_factory(); }
  kiv::pibase::BidirComPoint &use_plugin_interface() { return do_use_plugin_interface(); }
  const kiv::pibase::BidirComPoint &use_plugin_interface() const { return do_use_plugin_interface(); }

protected:
  virtual SmevPluginType do_get_type() const = 0;
  virtual const kiv::sys::FileRef &do_get_lib_file_ref() const = 0;
  virtual kiv::mem::SharedPtr<PluginFactory> do_get_factory() const = 0;
  virtual kiv::pibase::BidirComPoint &do_use_plugin_interface() = 0;
  virtual const kiv::pibase::BidirComPoint &do_use_plugin_interface() const = 0;
};

} // namespace kiv::lurn
