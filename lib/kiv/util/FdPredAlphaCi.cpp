#include "kiv/util/FdPredAlphaCi.h"

#include "kiv/txt/utf8/PredStringCi.h"

namespace kiv::util {

bool FdPredAlphaCi::operator()(const FileDescriptor &first, const FileDescriptor &second) const {
  if (first.is_directory() != second.is_directory()) {
    return !first.is_directory();
  }
  return kiv::txt::utf8::PredStringCiLt()(first.get_name(), second.get_name());
}

} // namespace kiv::util
