#include "kiv/vorl/object/PasteBoard.h"

#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {

PasteBoard::~PasteBoard() { clear(); }

ObjectMold &PasteBoard::add(const Object &object) {
  kiv::mem::SharedPtr<ObjectMold> mold_sptr(new ObjectMold(object));
  _mold_sptr_list.push_back(mold_sptr);
  return *_mold_sptr_list.back();
}

void PasteBoard::clear() { _mold_sptr_list.clear(); }

} // namespace kiv::vorl
