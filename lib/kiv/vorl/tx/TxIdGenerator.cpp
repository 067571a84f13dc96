#include "kiv/vorl/tx/TxIdGenerator.h"

#include "kiv/vorl/object/SeedGenerator.h"

namespace kiv::vorl {

TxIdGenerator::TxIdGenerator(int user_id, int thread_id)
    : _cur_generator_tx_id(SeedGenerator::get(user_id, thread_id)) {}

} // namespace kiv::vorl
