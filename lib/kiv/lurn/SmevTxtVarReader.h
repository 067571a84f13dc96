#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::lurn {

class SmevCmdSender;

// Fetches a reply whose size the sender does not know: len_ref and buf_ref
// (fields of the record data_ptr) get a buffer of len_init bytes, twice as
// many after each -14499 while the size stays below len_max, and the
// receiver behind the sender's point is called again. Failures other than -1
// are logged by the sender unless quiet_flag; a text that is not UTF-8 is
// logged even then. Non-real-time threads only.
class SmevTxtVarReader {
public:
  // A failed read leaves txt unchanged. The buffer always ends with a zero
  // the receiver cannot remove.
  static int read(std::string &txt, const SmevCmdSender &sender, int cmd, void *data_ptr, int &len_ref,
                  char *&buf_ref, int len_init, int len_max, bool quiet_flag);
  // data is cut to the length the receiver wrote back; a length outside the
  // buffer gives -14497. A failed read leaves data at the last size tried.
  static int read(std::vector<std::uint8_t> &data, const SmevCmdSender &sender, int cmd, void *data_ptr,
                  int &len_ref, std::uint8_t *&buf_ref, int len_init, int len_max, bool quiet_flag);
};

} // namespace kiv::lurn
