#pragma once

#include <list>
#include <string>
#include <vector>

namespace kiv::zarn {

// The process-wide entry point of the GUI framework. For now it holds only
// the test of file names against lists of accepted formats, which the sample
// import uses to accept or refuse a file by its extension; the run loop,
// choosers, pasteboard and cursors join it later.
//
// GUI thread in the main program; the format test itself keeps no state and
// may run on any thread.
class Application {
public:
  // One accepted format: a name for people and its extensions without the
  // point, added by the caller after construction.
  class FileFormat {
  public:
    explicit FileFormat(const std::string &description);
    FileFormat(const FileFormat &other) = default;
    FileFormat &operator=(const FileFormat &other) = default;
    virtual ~FileFormat() = default;

    // True when the UTF-8 name ends with "." and one of the extensions,
    // compared in lower case. A text that cannot be lower-cased is logged
    // and compared with what the conversion produced.
    bool operator()(const std::string &path) const;

    std::string _description;
    std::vector<std::string> _extensions;
  };

  using FileFormatList = std::list<FileFormat>;

  // The singleton, made on the first call.
  static Application &use_instance();

  Application(const Application &) = delete;
  Application &operator=(const Application &) = delete;
  virtual ~Application() = default;

  // True when a format of the list matches the name, tried in list order;
  // an empty list never matches.
  bool is_matching(const std::string &path, const FileFormatList &format_list) const;

private:
  Application() = default;
};

} // namespace kiv::zarn
