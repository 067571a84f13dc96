#include "kiv/vorl/tx/TxDesc.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/SeedGenerator.h"

namespace kiv::vorl {

bool TxDesc::is_same_user(int user_id) const { return SeedGenerator::to_user_id(_session_id) == user_id; }

bool TxDesc::is_same_thread(int thread_id) const { return SeedGenerator::to_thread_id(_session_id) == thread_id; }

void TxDesc::write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(_session_id);
  out.write(_sub_id);
}

int TxDesc::read(kiv::util::BinaryStreamInput &in) {
  // Both fields are read before either is kept, so a short stream cannot
  // leave a descriptor that mixes a received id with an old sub id.
  std::int64_t tx_id = 0;
  std::uint32_t sub_id = 0;
  if (const int r = in.read(tx_id); r != 0) {
    return r;
  }
  if (const int r = in.read(sub_id); r != 0) {
    return r;
  }
  _session_id = tx_id;
  _sub_id = sub_id;
  return 0;
}

} // namespace kiv::vorl
