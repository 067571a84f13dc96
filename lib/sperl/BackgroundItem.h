#pragma once

#include "sperl/Picture.h"
#include "sperl/SPTreeNodeInterface.h"

namespace sperl {

// A leaf of the background tree: one picture drawn at the node's origin.
class BackgroundItem : public BackgroundNodeInterface {
public:
  // Copies the handle (data reference, hot spot, clipper).
  void set_picture(const Picture &picture) { _picture = picture; }
  const Picture &get_picture() const { return _picture; }
  // Sends Invalidate of the picture's clipper, at the node, upwards.
  void invalidate();

protected:
  int do_send_message(MessageInterface &msg) override;

private:
  Picture _picture;
};

} // namespace sperl
