#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/zark/AspectBase.h"
#include "kiv/zark/AspectColorAB.h"
#include "kiv/zark/AspectKeyedBase.h"
#include "kiv/zark/GraphicContext.h"
#include "kiv/zark/LayerAspectColorAB.h"

namespace kiv::zark {

bool AspectBase::need_make(GraphicContext &context) {
  if (!_first_flag) {
    return false;
  }
  do_init(context);
  _first_flag = false;
  return true;
}

bool AspectKeyedBase::update(Key &known) const {
  if (known == _key) {
    return false;
  }
  known = _key;
  return true;
}

void AspectColorAB::set(float a, float b) {
  if (a == _a && b == _b) {
    return;
  }
  _a = a;
  _b = b;
  Key &key = use_key();
  key.clear();
  kiv::util::BinaryStreamOutput out(key);
  out.write(_a);
  out.write(_b);
}

LayerAspectColorAB::LayerAspectColorAB()
    : _a(*this, &LayerAspectColorAB::aspect_changed), _b(*this, &LayerAspectColorAB::aspect_changed) {}

void LayerAspectColorAB::display(GraphicContext &context) {
  context.save();
  const kiv::zarw::Point origin = _origin.get_cur_value();
  context.translate(origin._x, origin._y);
  _aspect.set(_a.get_cur_value(), _b.get_cur_value());
  context.set<AspectColorAB>(_aspect);
  display_children(context);
  context.restore();
}

} // namespace kiv::zark
