#pragma once

#include "kiv/util/Delegate.h"
#include "kiv/zarn/Data.h"
#include "kiv/zarn/HIDEvent.h"

#include <cstdint>
#include <functional>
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

  // Choosers: modal dialogs of the platform (zenity). The result is UTF-8:
  // the chosen path, or empty for a cancel or a chooser that could not run.
  // Task events of the GUI loop that arrive meanwhile are served once the
  // dialog closed. Messages are not shown, nor formats offered to open.
  using FilePredicate = std::function<bool(const std::string &)>;
  void choose_file(std::string &result, const std::string &folder, const FileFormatList &format_list,
                   const std::string &title, const std::string &message);
  // The predicate is not used.
  void choose_file(std::string &result, const std::string &folder, const FilePredicate &predicate,
                   const std::string &title, const std::string &message);
  // No effect: the list is left as it was.
  void choose_files(std::list<std::string> &result, const std::string &folder, const FileFormatList &format_list,
                    const std::string &title, const std::string &message);
  void choose_folder(std::string &result, const std::string &folder, const std::string &title,
                     const std::string &message);
  // No effect: the result is left as it was.
  void choose_volume(std::string &result, const std::string &text_a, const std::string &text_b);
  // The filter alternates descriptions and patterns ("Microsoft Wave
  // (*.wav)", "*.wav"; several patterns separated by ";"); empty offers
  // every file. An existing file is not asked about.
  void put_file(std::string &result, const std::string &folder, const std::string &name, const std::string &title,
                const std::string &message, const std::vector<std::string> &filter);

protected:
  virtual bool do_process_command(const std::string & /*command*/) { return false; }

private:
  Application();

  Data _pasteboard;
  Data _drag_data; // nothing in the framework fills it
  kiv::util::Delegate _delegate;
};

} // namespace kiv::zarn
