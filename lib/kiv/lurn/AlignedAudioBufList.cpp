#include "kiv/lurn/AlignedAudioBufList.h"

#include <algorithm>

namespace kiv::lurn {

AlignedAudioBufList::AlignedAudioBufList(const AlignedAudioBufList &other) { allocate(other.get_nbr_buf()); }

void AlignedAudioBufList::allocate(int nbr_buf) {
  const std::size_t nbr = static_cast<std::size_t>(std::max(nbr_buf, 0));
  _data.resize(nbr * MAX_BUF_SIZE, 0.0f);
  _list.resize(nbr);
  for (std::size_t index = 0; index < nbr; ++index) {
    _list[index] = _data.data() + index * MAX_BUF_SIZE;
  }
}

} // namespace kiv::lurn
