#pragma once

namespace kiv::smev {

// Commands that every component (factory, plug-in, view controller) answers
// and sends, and the end of a component. Records are passed by pointer; "out"
// fields are written by the receiver.
class Component {
public:
  // Codes from here up are private to one host or one plug-in family.
  static constexpr int USER_AREA = 0x10000000;

  // Sent either way.
  class Cmd {
  public:
    enum Code : int {
      REPORT_ERROR = 0x0001,
      DESCRIBE = 0x0002,
      GET_VENDOR_SPECIFIC_DATA = 0x0003,
      GET_CALL_CONTEXT = 0x0004
    };

    struct ReportError {
      const char *txt_0;
    };

    struct Describe {
      unsigned char *data_ptr;
      int max_data_len; // in: buffer size; out: bytes written
    };

    struct GetVendorSpecificData {
      void *custom_ptr; // out, initialised to null
    };

    struct GetCallContext {
      void *data_ptr;
      int max_data_size;
      int magic_code;
    };
  };

  // Host to component. DESTROY carries no record; the point is dead afterwards.
  class CmdComp {
  public:
    enum Code : int {
      DESTROY = 0x0101
    };
  };
};

} // namespace kiv::smev
