#pragma once

#include "kiv/mem/SharedPtr.h"

#include <map>
#include <string>

namespace kiv::vorl {

class DataMaster;

// A document object that keeps an undo history shared by the replicas of one
// process family: the replica of thread 0 stores there the pages that the
// scribes of the other replicas hand over.
class Scribable {
public:
  using Annotations = std::map<std::string, std::string>;

  Scribable() = default;
  virtual ~Scribable() = default;

  void push_history(const DataMaster &tx_data, const kiv::mem::SharedPtr<Annotations> &annotations) {
    do_push_history(tx_data, annotations);
  }

protected:
  virtual void do_push_history(const DataMaster &tx_data, const kiv::mem::SharedPtr<Annotations> &annotations) = 0;
};

} // namespace kiv::vorl
