#pragma once

namespace kiv::lurn {

// The calls every Smev component and its host make to each other: an error
// text, vendor data, a call context. The host's proxies send them to the
// plug-in; the callback interfaces answer the plug-in's.
class SmevComponentCommonInterface {
public:
  virtual ~SmevComponentCommonInterface() = default;

  int report_error(const char *txt_0) { return do_report_error(txt_0); }
  int get_vendor_specific_data(void *&custom_ptr) { return do_get_vendor_specific_data(custom_ptr); }
  int get_call_context(void *data_ptr, int max_data_size, int magic_code) {
    return do_get_call_context(data_ptr, max_data_size, magic_code);
  }

protected:
  virtual int do_report_error(const char *txt_0) = 0;
  virtual int do_get_vendor_specific_data(void *&custom_ptr) = 0;
  virtual int do_get_call_context(void *data_ptr, int max_data_size, int magic_code) = 0;
};

} // namespace kiv::lurn
