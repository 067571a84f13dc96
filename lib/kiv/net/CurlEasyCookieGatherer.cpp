#include "kiv/net/CurlEasyCookieGatherer.h"

namespace kiv::net {

void CurlEasy::CookieGatherer::bind(CurlEasy &transfer) {
  transfer.set_header_delegate<CookieGatherer, &CookieGatherer::download>(*this);
}

void CurlEasy::CookieGatherer::download(EventDownload &event) {
  parse(std::string(reinterpret_cast<const char *>(event._data_ptr), event._data_len));
}

void CurlEasy::CookieGatherer::parse(const std::string &line) {
  // Exactly this case and one blank: other spellings are not ours to read.
  static const std::string prefix = "Set-Cookie: ";
  if (line.compare(0, prefix.size(), prefix) != 0) {
    return;
  }
  const std::size_t start = prefix.size();
  const std::size_t semi = line.find(';', start);
  const std::size_t eq = line.find('=', start);
  // The first piece names the cookie; one without "=" (or with its "="
  // beyond the ";") is malformed. The attributes after the ";" are not read.
  if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
    return;
  }
  std::string name = line.substr(start, eq - start);
  const std::size_t value_end = (semi == std::string::npos) ? line.size() : semi;
  std::string value = line.substr(eq + 1, value_end - eq - 1);
  cleanup(name);
  cleanup(value);
  _dict[name] = value;
}

void CurlEasy::CookieGatherer::update(const std::string &cookies) {
  std::size_t pos = 0;
  while (pos < cookies.size()) {
    const std::size_t semi = cookies.find(';', pos);
    const std::size_t eq = cookies.find('=', pos);
    // A piece without "=" before its ";" would otherwise swallow the next
    // piece's name.
    if (eq != std::string::npos && (semi == std::string::npos || eq < semi)) {
      const std::size_t value_end = (semi == std::string::npos) ? cookies.size() : semi;
      _dict[cookies.substr(pos, eq - pos)] = cookies.substr(eq + 1, value_end - eq - 1);
    }
    if (semi == std::string::npos) {
      break;
    }
    pos = semi + 1;
  }
}

std::string CurlEasy::CookieGatherer::to_string() const {
  std::string text;
  for (const auto &[name, value] : _dict) {
    if (!text.empty()) {
      text += ';';
    }
    text += name;
    text += '=';
    text += value;
  }
  return text;
}

void CurlEasy::CookieGatherer::cleanup(std::string &text) {
  static const char *const blanks = " \n\t\r";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  const std::size_t last = text.find_last_not_of(blanks);
  text = text.substr(first, last - first + 1);
}

} // namespace kiv::net
