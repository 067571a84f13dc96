#pragma once

namespace kiv::pibase {

class Tools {
public:
  // 0 for Err_NOT_IMPLEMENTED, else code unchanged: a call that the plug-in
  // does not implement counts as a success.
  static int not_imp_success(int code);
};

} // namespace kiv::pibase
