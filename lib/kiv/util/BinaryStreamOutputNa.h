#pragma once

#include "kiv/util/BinaryStreamOutputBase.h"

#include <cstdint>

namespace kiv::util {

// Writes into the caller's fixed buffer and never allocates: for small
// messages built on the stack. A write that does not fit is logged as a panic
// and raises std::runtime_error; the buffer's content and size stay as they
// were. The buffer must outlive the writer.
class BinaryStreamOutputNa : public BinaryStreamOutputBase {
public:
  BinaryStreamOutputNa(std::uint8_t *buf_ptr, std::uint32_t buf_size);

protected:
  const std::uint8_t *do_data() const override;
  std::uint32_t do_size() const override;
  bool do_empty() const override;
  void do_clear() override;
  std::uint8_t *do_resize_of(std::uint32_t n) override;
  std::uint8_t *do_resize_max_of(std::uint32_t pos, std::uint32_t n) override;
  void do_resize_write_bytes(const std::uint8_t *data_ptr, std::uint32_t n) override;
  void do_write_front_bytes(const std::uint8_t *data_ptr, std::uint32_t n) override;

private:
  // Whether the bytes up to end (exclusive) lie inside the buffer.
  bool fits(std::uint64_t end) const { return end <= _buf_size; }

  std::uint8_t *_buf_ptr;
  const std::uint32_t _buf_size;
  std::uint32_t _cur_size = 0;
};

} // namespace kiv::util
