#pragma once

#include "kiv/net/CurlEasy.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv::net {

// Collects a response body in memory, accepting every byte offered.
class CurlEasy::Downloader {
public:
  // Room for reserve bytes is reserved at once.
  explicit Downloader(std::size_t reserve);
  virtual ~Downloader() = default;
  Downloader(const Downloader &) = delete;
  Downloader &operator=(const Downloader &) = delete;

  // Makes this downloader the transfer's download delegate; it must outlive
  // the transfer's runs.
  void bind(CurlEasy &transfer);
  // The bytes received so far.
  const std::vector<std::uint8_t> &use_data() const { return _buffer; }
  // Empties the buffer and releases its storage, between two transfers.
  void clear_data();

private:
  void download(EventDownload &event);

  std::vector<std::uint8_t> _buffer;
};

} // namespace kiv::net
