#include "kiv/tessor/model/SchemaObserver.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/Root.h"

namespace kiv::tessor::model {

void SchemaObserver::do_signal_server(kiv::vorl::Object *object_ptr, std::uint32_t type,
                                      const kiv::vorl::DataMaster &data) {
  const bool root_server_signal = dynamic_cast<Root *>(object_ptr) != nullptr && type >= Root::Signal_SERVER_SIGN_PUT &&
                                  type <= Root::Signal_SERVER_RESTORE_SNAPSHOT;
  if (!root_server_signal) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "SchemaObserver::signal_server(): Signal %1% from the server dropped.",
            static_cast<unsigned>(type));
    return;
  }
  do_signal(object_ptr, type, data);
}

} // namespace kiv::tessor::model
