#pragma once

#include "kiv/util/SingletonBase.h"
#include "kiv/zarn/render/RenderDevice.h"

#include <memory>

namespace kiv::zarn {

// The process-wide render system every engine makes its device from. The
// video thread creates it before its first engine and releases it after its
// last.
class Direct3d : public kiv::util::SingletonBase<Direct3d> {
public:
  // The soft system.
  void create();
  // Another system (the tests' recording one, or a window system's).
  void create(std::unique_ptr<RenderSystem> system);
  void release();
  RenderSystem *get() const { return _direct_3d_ptr.get(); }

private:
  friend class kiv::util::SingletonBase<Direct3d>;
  Direct3d() = default;

  std::unique_ptr<RenderSystem> _direct_3d_ptr;
};

} // namespace kiv::zarn
