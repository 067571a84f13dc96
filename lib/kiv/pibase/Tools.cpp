#include "kiv/pibase/Tools.h"

#include "kiv/pibase/Err.h"

namespace kiv::pibase {

int Tools::not_imp_success(int code) { return (code == Err_NOT_IMPLEMENTED) ? Err_OK : code; }

} // namespace kiv::pibase
