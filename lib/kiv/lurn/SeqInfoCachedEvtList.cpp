#include "kiv/lurn/SeqInfoCachedEvtList.h"

#include <algorithm>

namespace kiv::lurn {

void SeqInfoCachedEvtList::sort() { std::sort(_evt_list.begin(), _evt_list.end()); }

bool SeqInfoCachedEvtList::is_ordered() const { return std::is_sorted(_evt_list.begin(), _evt_list.end()); }

} // namespace kiv::lurn
