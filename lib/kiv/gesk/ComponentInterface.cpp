#include "kiv/gesk/ComponentInterface.h"

#include "kiv/pibase/Err.h"

namespace kiv::gesk {

int ComponentInterface::do_plug_report_error(const char * /*txt*/) { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int ComponentInterface::do_plug_describe(unsigned char * /*data*/, int & /*len*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int ComponentInterface::do_plug_get_vendor_specific_data(void *& /*custom_ptr*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int ComponentInterface::do_plug_get_call_context(void * /*data*/, long /*max_data_size*/, long /*magic_code*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int ComponentInterface::do_plug_destroy() { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int ComponentInterface::do_host_report_error(const char * /*txt*/) { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int ComponentInterface::do_host_describe(unsigned char * /*data*/, int & /*len*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int ComponentInterface::do_host_get_vendor_specific_data(void *& /*custom_ptr*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int ComponentInterface::do_host_get_call_context(void * /*data*/, long /*max_data_size*/, long /*magic_code*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

} // namespace kiv::gesk
