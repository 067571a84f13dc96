#include "kiv/net/CurlEasyDownloader.h"

namespace kiv::net {

CurlEasy::Downloader::Downloader(std::size_t reserve) { _buffer.reserve(reserve); }

void CurlEasy::Downloader::bind(CurlEasy &transfer) {
  transfer.set_download_delegate<Downloader, &Downloader::download>(*this);
}

void CurlEasy::Downloader::clear_data() { std::vector<std::uint8_t>().swap(_buffer); }

void CurlEasy::Downloader::download(EventDownload &event) {
  _buffer.insert(_buffer.end(), event._data_ptr, event._data_ptr + event._data_len);
  event._out_len = event._data_len;
}

} // namespace kiv::net
