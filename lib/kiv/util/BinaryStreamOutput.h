#pragma once

#include "kiv/util/BinaryStreamOutputBase.h"

#include <cstdint>
#include <vector>

namespace kiv::util {

// Appends to the caller's byte vector (after whatever it already holds) and
// grows it as needed. The vector must outlive the writer; pointers into it
// are valid only until the next write.
class BinaryStreamOutput : public BinaryStreamOutputBase {
public:
  explicit BinaryStreamOutput(std::vector<std::uint8_t> &data);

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
  std::vector<std::uint8_t> &_data;
};

} // namespace kiv::util
