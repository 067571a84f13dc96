#pragma once

// How a data object inside a pattern commits its own change (writer thread).
// Outside a pattern transaction the change joins the data core's
// transaction with the data core, tells the sequencer and commits. Inside
// one the guard acts on a dummy: the working versions stay open until the
// client ends it, and the sequencer learns the whole pattern once then.

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DocToolbox.h"
#include "kiv/lurn/DocumentInterface.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/TransactionGuardPat.h"
#include "kiv/mem/trans/TransactionMultiple.h"

#include <cstdint>

namespace kiv::lurn {

class DataPatWrite {
public:
  // change() → status; report() tells the sequencer after a change that took.
  template <class F, class R>
  static int run(DataCoreDocInterface &data_core, F &&change, R &&report) {
    const bool pat_flag = data_core.is_pat_trans_started();
    kiv::mem::TransactionMultiple &trans = data_core.use_transaction();
    if (!pat_flag) {
      trans.add(data_core);
    }
    TransactionGuardPat guard(trans, pat_flag);
    const int status = change();
    if (status == Err_OK) {
      if (!pat_flag) {
        report();
      }
      guard.commit_fast();
    }
    return status;
  }

  // The plug-in owning the pattern in the latest document; throws when none does.
  static std::int32_t find_plug_id(DataCoreDocInterface &data_core, std::int32_t pat_id) {
    const auto &doc = dynamic_cast<const DocumentInterface &>(data_core.use_doc_handle().use_latest());
    std::int32_t plug_id = IdGen::get_invalid_id();
    DocToolbox::find_pattern(doc, pat_id, plug_id);
    return plug_id;
  }
};

} // namespace kiv::lurn
