#include "kiv/zarn/Direct3d.h"

#include "kiv/zarn/render/SoftDevice.h"

namespace kiv::zarn {

void Direct3d::create() { _direct_3d_ptr = std::make_unique<SoftSystem>(); }

void Direct3d::create(std::unique_ptr<RenderSystem> system) { _direct_3d_ptr = std::move(system); }

void Direct3d::release() { _direct_3d_ptr.reset(); }

} // namespace kiv::zarn
