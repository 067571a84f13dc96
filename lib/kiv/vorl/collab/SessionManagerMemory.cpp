#include "kiv/vorl/collab/SessionManagerMemory.h"

namespace kiv::vorl {

void SessionManagerMemory::do_write_revision(const kiv::mem::SharedPtr<Bytes> & /*document*/) {}

void SessionManagerMemory::do_write_head(const kiv::mem::SharedPtr<Bytes> & /*document_head*/) {}

} // namespace kiv::vorl
