#pragma once

// What the DSP and view-controller proxies do alike with a plug-in's call
// to the host: find the proxy the call names, and answer the component and
// plug-in calls both kinds receive.

#include "kiv/pibase/BidirComPoint.h"

namespace kiv::lurn {

class SmevPluginCbInterface;

namespace SmevCallbackTools {

// Logs the "data corrupted" lines (cached: the call may come from the
// audio thread).
void log_null_host_data();
void log_foreign_point();

// The proxy whose communication point is com_ptr, or null (logged) when
// the point is null, has no host data or is not that proxy's own. Only the
// member's address is formed: a foreign pointer is never read through.
template <class Proxy>
Proxy *find_proxy(kiv::pibase::BidirComPoint *com_ptr, kiv::pibase::BidirComPoint Proxy::*point_mptr) {
  if (com_ptr == nullptr || com_ptr->_host_data_ptr == nullptr) {
    log_null_host_data();
    return nullptr;
  }
  auto *proxy_ptr = static_cast<Proxy *>(com_ptr->_host_data_ptr);
  if (&(proxy_ptr->*point_mptr) != com_ptr) {
    log_foreign_point();
    return nullptr;
  }
  return proxy_ptr;
}

// Logs a handler's null-record line (cached when rt_flag: the call may come
// from inside PROCESS) and gives its code.
int null_record(const char *line_0, bool rt_flag);

// The component and plug-in calls (report error, describe, vendor data,
// call context, state and pin-configuration changes, transport position).
// handled_flag: false when cmd is none of them.
int dispatch_common(SmevPluginCbInterface &cb, int cmd, void *data_ptr, bool &handled_flag);

// The line of a call no handler knows, and its code.
int unknown_call(int cmd);

} // namespace SmevCallbackTools

} // namespace kiv::lurn
