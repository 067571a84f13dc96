#include "nudd/ParamNamed.h"

#include "basic/Fnc.h"

namespace nudd {

void ParamNamed::init(double val, long automation_priority, const char *name) {
  NormalizedParamInterface::init(val, automation_priority);
  _name = (name != nullptr) ? name : "";
}

void ParamNamed::get_name(char *txt, long max_len) const {
  if (max_len < 1) {
    return;
  }
  txt[0] = '\0';
  do_get_name_prefix(txt, max_len);
  if (basic::str_jump_to_end(txt, max_len)) {
    return;
  }
  basic::strncpy_0(txt, _name.c_str(), max_len);
  if (basic::str_jump_to_end(txt, max_len)) {
    return;
  }
  do_get_name(txt, max_len);
}

} // namespace nudd
