#pragma once

#include "kiv/gesk/ComponentInterface.h"

namespace kiv::gesk {

// Decodes the commands that every component answers (REPORT_ERROR, DESCRIBE,
// GET_VENDOR_SPECIFIC_DATA, GET_CALL_CONTEXT, DESTROY) into plug_...
// operations, copying out-values back into the record. Any other code is
// logged and answered with -1.
class HelperCallbackComponent {
public:
  // A null record where one is due gives -2 (logged).
  static int dispatch(ComponentInterface &plug, int cmd, void *arg);
};

} // namespace kiv::gesk
