#pragma once

#include <cstdint>

namespace kiv::lurn {

// What the engine's client answers when a hosted component (plug-in, view
// controller, factory) asks its host for a description, vendor data or a
// call context. Implemented by the client; the engine only calls it.
class ComponentCbInterface {
public:
  virtual ~ComponentCbInterface() = default;

  // len: room of data on entry, bytes written on return.
  int describe(std::uint8_t *data, int &len) { return do_describe(data, len); }
  int get_vendor_specific_data(void *&custom_ptr) { return do_get_vendor_specific_data(custom_ptr); }
  int get_call_context(void *data, long max_data_size, long magic_code) {
    return do_get_call_context(data, max_data_size, magic_code);
  }

protected:
  virtual int do_describe(std::uint8_t *data, int &len) = 0;
  virtual int do_get_vendor_specific_data(void *&custom_ptr) = 0;
  virtual int do_get_call_context(void *data, long max_data_size, long magic_code) = 0;
};

} // namespace kiv::lurn
