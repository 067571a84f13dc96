#pragma once

namespace kiv::gesk {

// The plug-in side of a Smev component in object form. plug_... is what the
// host asks of the component, host_... what the component asks of its host;
// each public operation only calls its do_... twin and returns its result
// (0 or a negative code; -1 when not implemented). Derived classes override
// the do_... operations only. No state, no lock, no calling-order check.
class ComponentInterface {
public:
  virtual ~ComponentInterface() = default;

  int plug_report_error(const char *txt) { return do_plug_report_error(txt); }
  // len: room of data on entry, bytes written on success.
  int plug_describe(unsigned char *data, int &len) { return do_plug_describe(data, len); }
  int plug_get_vendor_specific_data(void *&custom_ptr) { return do_plug_get_vendor_specific_data(custom_ptr); }
  int plug_get_call_context(void *data, long max_data_size, long magic_code) {
    return do_plug_get_call_context(data, max_data_size, magic_code);
  }
  // The component deletes itself: nothing may be called on it afterwards.
  int plug_destroy() { return do_plug_destroy(); }

  int host_report_error(const char *txt) { return do_host_report_error(txt); }
  int host_describe(unsigned char *data, int &len) { return do_host_describe(data, len); }
  int host_get_vendor_specific_data(void *&custom_ptr) { return do_host_get_vendor_specific_data(custom_ptr); }
  int host_get_call_context(void *data, long max_data_size, long magic_code) {
    return do_host_get_call_context(data, max_data_size, magic_code);
  }

protected:
  // Each default answers -1 (not implemented) and touches nothing.
  virtual int do_plug_report_error(const char *txt);
  virtual int do_plug_describe(unsigned char *data, int &len);
  virtual int do_plug_get_vendor_specific_data(void *&custom_ptr);
  virtual int do_plug_get_call_context(void *data, long max_data_size, long magic_code);
  virtual int do_plug_destroy();
  virtual int do_host_report_error(const char *txt);
  virtual int do_host_describe(unsigned char *data, int &len);
  virtual int do_host_get_vendor_specific_data(void *&custom_ptr);
  virtual int do_host_get_call_context(void *data, long max_data_size, long magic_code);
};

} // namespace kiv::gesk
