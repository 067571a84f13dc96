#pragma once

#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/ParamLocation.h"

namespace kiv::smev {

// Commands of a view controller (the plug-in that shows an editor for a DSP
// plug-in instance) and its calls to the host. A view controller also takes
// the plug-in commands (INIT, RESTORE, states) and the component commands.
class PluginViewCtrl {
public:
  enum State : int {
    State_CREATED = 0,
    State_INITIALIZED = 1,
    State_OPEN = 2 // the editor is shown
  };

  enum ReqParAutoAction : int {
    ReqParAutoAction_EDIT = 0,
    ReqParAutoAction_SHOW = 1,
    ReqParAutoAction_HIDE = 2,
    ReqParAutoAction_REC_START = 3,
    ReqParAutoAction_REC_STOP = 4,
    ReqParAutoAction_REC_SET_TOUCH = 5,
    ReqParAutoAction_REC_SET_LATCH = 6
  };

  // Host to view controller.
  class CmdPlug {
  public:
    enum Code : int {
      CONNECT = 0x4101,
      OPEN_GUI = 0x4102,
      CLOSE_GUI = 0x4103, // no record
      GET_GUI_SIZE = 0x4104,
      NEGOTIATE_GUI_SIZE = 0x4105,
      REPORT_PARAM_CHANGE = 0x4106
    };

    struct Connect {
      kiv::pibase::BidirComPoint *main_plugin_ptr; // the point of the DSP plug-in edited
      const char *main_plugin_id_0;
    };
    struct OpenGui {
      void *context_ptr;      // the parent window
      const char *platform_0; // name of the UI platform
    };
    struct GetGuiSize {
      int width;  // out, initialised to 0
      int height; // out, initialised to 0
    };
    struct NegotiateGuiSize {
      int width;  // in: wish; out: what the editor accepts
      int height; // in: wish; out: what the editor accepts
      int set_flag; // 1: apply it
    };
    struct ReportParamChange {
      ParamLocation loc;
      double val;
    };
  };

  // View controller to host.
  class CmdHost {
  public:
    enum Code : int {
      CHANGE_GUI_SIZE = 0x4201,
      EDIT_PARAM = 0x4202,
      SET_PARAM = 0x4203,
      GET_PARAM = 0x4204,
      REQUEST_PARAM_AUTOMATION = 0x4205
    };

    struct ChangeGuiSize {
      int width;
      int height;
    };
    struct EditParam {
      ParamLocation loc;
      int edit_flag; // non-zero: the user starts editing; 0: ends
    };
    struct SetParam {
      ParamLocation loc;
      double val;
    };
    struct GetParam {
      ParamLocation loc;
      double val; // out
    };
    struct RequestParamAutomation {
      ParamLocation loc;
      int action_code; // a ReqParAutoAction
    };
  };
};

} // namespace kiv::smev
