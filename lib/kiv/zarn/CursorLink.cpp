#include "kiv/zarn/CursorLink.h"

#include "kiv/zarn/Application.h"

namespace kiv::zarn {

void CursorLink::show(bool show_flag) {
  Application::use_instance().show_cursor(this, show_flag);
  _set_flag = true;
}

void CursorLink::obscure() {
  Application::use_instance().obscure_cursor(this);
  _set_flag = true;
}

} // namespace kiv::zarn
