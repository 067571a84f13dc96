#pragma once

#include "kiv/util/Delegate.h"
#include "kiv/zarn/Data.h"
#include "kiv/zarn/HIDEvent.h"
#include "kiv/zarw/geom/Point.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace kiv::zarn {

class Cursor;

// The window system's own cursors.
enum StandardMouseCursor : std::int32_t {
  StandardMouseCursor_NONE = -1,
  StandardMouseCursor_DEFAULT = 0,
  StandardMouseCursor_IBEAM = 1,
  StandardMouseCursor_POINTING_HAND = 2,
  StandardMouseCursor_CUSTOM = 1000,
};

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

  // The framework's cursors, drawn in two themes (images by name, in the
  // resources; see CursorTable in Application.cpp).
  enum StdCursor : std::int32_t {
    StdCursor_ARROW = 0,
    StdCursor_ARROW_POPUP = 1,
    StdCursor_HAND_POINTING = 2,
    StdCursor_IBEAM = 3,
    StdCursor_RESIZE_VERTICAL = 4,
  };

  // One owner's request on the cursor stack.
  struct CursorBundle {
    void *_ptr = nullptr; // the owner (a CursorLink)
    int _depth = 0;
    StandardMouseCursor _cursor_type = StandardMouseCursor_DEFAULT;
    Cursor *_custom_cursor_ptr = nullptr; // not owned
    bool _visible_flag = true;
    bool _obscured_flag = false;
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

  // Cursors. A standard one is the image of its row in the current theme,
  // made once by the CursorManager; an image that cannot be loaded leaves
  // the current cursor as it was.
  void set_cursor_arrow() { set_std_cursor(StdCursor_ARROW); }
  void set_cursor_arrow_popup() { set_std_cursor(StdCursor_ARROW_POPUP); }
  void set_cursor_hand_pointing() { set_std_cursor(StdCursor_HAND_POINTING); }
  void set_cursor_ibeam() { set_std_cursor(StdCursor_IBEAM); }
  void set_cursor_resize_vertical() { set_std_cursor(StdCursor_RESIZE_VERTICAL); }
  // Values outside the table show the arrow.
  void set(StdCursor cursor);
  void set(Cursor &cursor);
  void set_cursor(const std::string &path, const kiv::zarw::Point &hot_point);
  // The current cursor changes at the next of the calls above.
  void set_cursor_theme_mac() { _cursor_theme_mac_flag = true; }
  void set_cursor_theme_win() { _cursor_theme_mac_flag = false; }
  bool is_cursor_theme_mac() const { return _cursor_theme_mac_flag; }
  // The image name and hot point of a standard cursor in the current theme.
  std::pair<const char *, kiv::zarw::Point> get_std_cursor_image(StdCursor cursor) const;
  // Change the owner's bundle; an owner without one changes nothing.
  void show_cursor(void *owner_ptr, bool show_flag);
  void obscure_cursor(void *owner_ptr);
  bool is_cursor_stack_invalid() const { return _cursor_stack_invalid_flag; }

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

  void set_std_cursor(StdCursor cursor);
  CursorBundle *find_cursor(void *owner_ptr);
  CursorBundle erase_cursor(void *owner_ptr);

  Data _pasteboard;
  Data _drag_data; // nothing in the framework fills it
  kiv::util::Delegate _delegate;
  // Nothing on this platform pushes a bundle or reads the fields below to
  // choose the cursor shown; they keep their first values.
  std::list<CursorBundle> _cursor_stack;
  bool _cursor_stack_invalid_flag = false;
  StandardMouseCursor _cursor_type = StandardMouseCursor_NONE;
  Cursor *_custom_cursor_ptr = nullptr;
  bool _cursor_visible_flag = true;
  bool _cursor_obscured_flag = false;
  bool _cursor_theme_mac_flag = false;
};

} // namespace kiv::zarn
