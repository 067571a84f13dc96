#pragma once

namespace kiv::pibase {

// The communication point between a plug-in host and one component instance
// (factory, plug-in or view controller). The host owns it and fills
// _to_host_fnc_ptr and _host_data_ptr before handing it over; the component
// fills _to_plug_fnc_ptr and _plug_data_ptr while it is created. A point is
// valid only when all four fields are set. Each side reads only its own data
// pointer. The layout holds native pointers, so it is 32 bytes here.
struct BidirComPoint {
  // Both directions: (the point itself, command code, command record or null)
  // -> 0 or a negative result code.
  using FncPtr = int (*)(BidirComPoint *com_ptr, int cmd, void *arg_ptr);

  FncPtr _to_host_fnc_ptr;
  FncPtr _to_plug_fnc_ptr;
  void *_host_data_ptr;
  void *_plug_data_ptr;
};

} // namespace kiv::pibase
