#pragma once

// DVPB preset-bank file (big-endian), also embedded as "DVPB" resources:
//
//   offset  size  field
//   0       4     magic "DVPB"
//   4       4     body length L (int32, 0 .. 64 MiB)
//   8       L     bank image (BankManager.h)
//
// Files are untrusted: every length is checked before anything is sized or
// read, and the target bank changes only on success. Saving writes a
// temporary file beside the destination and renames it over, so a failed
// save leaves the previous file as it was.

#include <cstdint>
#include <string>

namespace nudd {

class BankConverterInterface;
class BankManager;

class DvpbFileOp {
public:
  enum Err : int {
    Err_OK = 0,
    Err_OPEN = -1002,         // the file could not be opened (or created)
    Err_WRITE_HEADER = -1004, // the header could not be written completely
    Err_READ_HEADER = -1005,  // shorter than the 8-byte header
    Err_SERIALIZE = -1006,    // the bank could not be serialised
    Err_PARSE = -1007,        // the body is not a valid bank image
    Err_WRITE_BODY = -1008,   // the body could not be written completely
    Err_READ_BODY = -1009,    // shorter than announced, or an impossible length
    Err_MAGIC = -1010,        // not "DVPB"
    Err_STRICT_COUNT = -1011, // strict: program counts differ
    Err_STRICT_PARAM = -1012, // strict: a program's value count differs
    Err_CONVERT = -1013,      // the converter refused the bank
  };

  static constexpr int HEADER_SIZE = 8;
  static constexpr std::int32_t MAX_BODY_LEN = 64 * 1024 * 1024;

  static int save_bank(const std::string &path, const BankManager &bank);
  // converter_ptr may be null. strict: the file must match the target's
  // program count and each program's value count.
  static int load_bank(const std::string &path, BankManager &bank, BankConverterInterface *converter_ptr,
                       bool strict_flag);
  // A whole file's image of len bytes.
  static int load_bank_mem(const std::uint8_t *ptr, std::int64_t len, BankManager &bank,
                           BankConverterInterface *converter_ptr, bool strict_flag);

private:
  // Magic and body length of an 8-byte header.
  static int check_header(const std::uint8_t *header_ptr, std::int32_t &body_len);
  static int check_data(const std::uint8_t *body_ptr, std::int64_t body_len, BankManager &bank,
                        BankConverterInterface *converter_ptr, bool strict_flag);
};

} // namespace nudd
