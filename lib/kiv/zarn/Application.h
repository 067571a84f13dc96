#pragma once

#include "kiv/util/Delegate.h"
#include "kiv/zarn/Data.h"
#include "kiv/zarn/HIDEvent.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace kiv::zarn {

// The process-wide entry point of the GUI framework: runs and stops the GUI
// run loop, keeps the framework's copy of the pasteboard, reads and writes
// the system's, and hands keys that no framework view consumed (crumbs) to
// one bound receiver as Application::Event. Its platform part is
// ApplicationImpl. GUI thread; the format test keeps no state and may run
// on any thread.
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

  // What the bound receiver gets: always exactly one raw input event.
  struct Event {
    enum Type : std::int32_t {
      Type_HID_EVENT_ARR = 0,
    };
    Type _type = Type_HID_EVENT_ARR;
    std::vector<HIDEvent> _hid_event_arr;
  };

  // The singleton, made on the first call (with its platform part).
  static Application &use_instance();
  // Makes both singletons.
  static void create();

  Application(const Application &) = delete;
  Application &operator=(const Application &) = delete;
  virtual ~Application() = default;

  // Runs the GUI run loop until it is stopped; may run again afterwards.
  void run();
  // Stops the GUI run loop; from another thread, waits until it stopped.
  bool request_quit();
  void set_ui_mode_windowed();
  void set_ui_mode_immersive();
  void process_command(const std::string & /*command*/) {}

  // Calls the bound receiver, if any.
  void req_signal(Event &event);
  // Binds the one receiver of application events, replacing any other.
  template <class T, void (T::*M)(Event &)> void bind(T &receiver) {
    _delegate.param_ref_set<T, Event, M>(receiver);
  }
  // Tests: no receiver any more.
  void unbind() { _delegate.reset(); }

  // Writes the system pasteboard and keeps a copy.
  void set_pasteboard(const Data &data);
  // Appends the system pasteboard's text to data.
  void get_pasteboard(Data &data);

  // True when a format of the list matches the name, tried in list order;
  // an empty list never matches.
  bool is_matching(const std::string &path, const FileFormatList &format_list) const;

protected:
  virtual bool do_process_command(const std::string & /*command*/) { return false; }

private:
  Application();

  Data _pasteboard;
  Data _drag_data; // nothing in the framework fills it
  kiv::util::Delegate _delegate;
};

} // namespace kiv::zarn
