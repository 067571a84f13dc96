#pragma once

#include "kiv/net/CurlEasy.h"

#include <map>
#include <string>

namespace kiv::net {

// Reads the "Set-Cookie: " lines of a response into a dictionary from cookie
// name to value and writes them back as one request cookie text. Usually
// primed with update() from a stored text, bound to one transfer, read with
// to_string() after the run; it must outlive the transfer's run.
class CurlEasy::CookieGatherer {
public:
  CookieGatherer() = default;
  virtual ~CookieGatherer() = default;
  CookieGatherer(const CookieGatherer &) = delete;
  CookieGatherer &operator=(const CookieGatherer &) = delete;

  // Makes this gatherer the transfer's header delegate.
  void bind(CurlEasy &transfer);
  // One response header line; every line is accepted.
  void download(EventDownload &event);
  // Adds the pairs of a request cookie text ("a=1;b=2"), untrimmed. Pieces
  // without "=" are skipped.
  void update(const std::string &cookies);
  // "a=1;b=2": the pairs in name order, no blanks; empty without cookies.
  std::string to_string() const;

  // Removes blanks, tabs, line feeds and carriage returns at both ends.
  static void cleanup(std::string &text);

private:
  void parse(const std::string &line);

  // Ordered by name, byte order.
  std::map<std::string, std::string> _dict;
};

} // namespace kiv::net
