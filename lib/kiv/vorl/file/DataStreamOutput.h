#pragma once

#include "kiv/txt/out/PrintInterface.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kiv::vorl {

class BlockDeflater;

// The text device that document files are printed on: it buffers characters,
// optionally deflates them into the "zlib" envelope ("zlib", the text length
// as 4 big-endian bytes, one zlib stream made by BlockDeflater, which
// compresses large texts on several cores) and sends the bytes to one
// destination: a file, else a byte vector, else a string; with none, bytes are
// dropped. Used once: destination, optional compression, print, close.
// A file is written beside its destination and renamed over it only when
// close succeeds, so that a failed write leaves the old file whole.
// One thread at a time.
class DataStreamOutput : public kiv::txt::out::PrintInterface {
public:
  static constexpr std::uint32_t BUF_LEN = 2048;

  DataStreamOutput();
  // Closes; errors are lost here, call close() to see them.
  ~DataStreamOutput() override;
  DataStreamOutput(const DataStreamOutput &) = delete;
  DataStreamOutput &operator=(const DataStreamOutput &) = delete;

  // Bytes are appended to the caller's container, which must outlive the
  // output. With compression it must be empty when the output begins.
  void set_mem_output(std::vector<std::uint8_t> &data);
  void set_mem_output(std::string &str);
  // 0, or Err_DS_STREAM_OPEN_ERROR when the file beside path cannot be made.
  int set_file_output(const char *path_0);
  // After the destination, before the first character.
  void set_filter_zlib();

  // Text bytes printed since the output began (offsets of the text).
  std::uint32_t tell() const { return static_cast<std::uint32_t>(_length); }
  // Writes the bytes as they are, after the pending text. Short runs join
  // the text in the buffer; the formatter prints its pieces this way.
  void print_raw(const std::vector<std::uint8_t> &data);
  // Inline for the pieces that fit the buffer: a document is millions of them.
  void print_raw(const std::uint8_t *data_ptr, std::size_t len) {
    if (_begun_flag && len != 0 && len < BUF_LEN - _buf_len) {
      std::memcpy(_buf + _buf_len, data_ptr, len);
      _buf_len += static_cast<std::uint32_t>(len);
      _length += len;
      return;
    }
    print_raw_slow(data_ptr, len);
  }
  void print_raw(const char *data_ptr, std::size_t len) {
    print_raw(reinterpret_cast<const std::uint8_t *>(data_ptr), len);
  }

  // Finishes the envelope and the file. 0, Err_CODEC_DEFLATE (-12431) when
  // deflate failed, Err_FILE_TOO_LONG (-12428) when the text reached 4 GiB,
  // Err_DOC_INTERNAL_SYSTEM_ERROR (-12467) when a write, flush or rename
  // failed. A second close returns the first one's result.
  int close();
  // The first error met so far (0 for none).
  int get_err() const { return _err; }

protected:
  void do_print_begin() override;
  void do_print_char(char c) override;
  void do_print_end() override;
  void do_reset() override;
  bool do_is_truncated() const override { return false; }
  std::int32_t do_get_string_len() const override { return static_cast<std::int32_t>(_length); }

private:
  void print_raw_slow(const std::uint8_t *data_ptr, std::size_t len);
  void flush_buf();
  // Through deflate when compression is on.
  void send(const std::uint8_t *data_ptr, std::size_t len);
  void send_dest(const std::uint8_t *data_ptr, std::size_t len);
  void fail(int err);
  void patch_length();
  void drop_file();

  std::FILE *_ofs_ptr = nullptr;
  std::string _file_path;     // destination of the rename
  std::string _tmp_path;      // the file being written
  std::vector<std::uint8_t> *_data_ptr = nullptr;
  std::string *_str_ptr = nullptr;
  char _buf[BUF_LEN];
  std::uint32_t _buf_len = 0;
  // Kept wider than the format's 32 bits so that reaching 4 GiB is seen.
  std::uint64_t _length = 0;
  std::unique_ptr<BlockDeflater> _deflater_ptr;
  bool _z_flag = false;
  bool _begun_flag = false; // the output has begun (envelope head sent)
  bool _closed_flag = false;
  int _err = 0;
};

} // namespace kiv::vorl
