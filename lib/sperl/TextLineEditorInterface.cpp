#include "sperl/TextLineEditorInterface.h"

#include "sperl/MessagesUp.h"
#include "sperl/WindowInterface.h"

namespace sperl {

int TextLineEditorInterface::begin(const TextInputRequest &request) {
  _text = request.get_text();
  _target_ptr = &request.get_target();
  return do_begin(request);
}

int TextLineEditorInterface::stop() {
  const int ret = do_stop();
  _window.text_line_editor_finished();
  return ret;
}

} // namespace sperl
