#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/util/SingletonBase.h"
#include "kiv/vorl/object/ObjectMold.h"

#include <list>

namespace kiv::vorl {

class Object;

// The process's copy-and-paste store of document sub-trees: the molds of the
// last copy, in the order they were added. A copy is "clear, then add each
// copied object"; paste operations walk the molds. Nothing leaves the
// process. Used on the thread that edits the document (the GUI thread).
class PasteBoard : public kiv::util::SingletonBase<PasteBoard> {
public:
  using MoldSptrList = std::list<kiv::mem::SharedPtr<ObjectMold>>;
  using const_iterator = MoldSptrList::const_iterator;

  ~PasteBoard() override;

  // Takes a mold of the object and its sub-tree and appends it; the mold
  // stays valid until clear (or longer, for a caller holding a SharedPtr).
  ObjectMold &add(const Object &object);
  void clear();
  bool empty() const { return _mold_sptr_list.empty(); }
  const_iterator begin() const { return _mold_sptr_list.begin(); }
  const_iterator end() const { return _mold_sptr_list.end(); }

private:
  friend class kiv::util::SingletonBase<PasteBoard>;
  PasteBoard() = default;

  MoldSptrList _mold_sptr_list;
};

} // namespace kiv::vorl
