#include "kiv/smev/CmdToTxt.h"

#include "kiv/lang/CodeTxt.h"

namespace kiv::smev {

namespace {

using kiv::lang::CodeTxt;

constexpr CodeTxt component_cmd_table[] = {
    {0x0001, "REPORT_ERROR"}, {0x0002, "DESCRIBE"}, {0x0003, "GET_VENDOR_SPECIFIC_DATA"},
    {0x0004, "GET_CALL_CONTEXT"}, {0x0101, "DESTROY"}, {0, nullptr},
};

constexpr CodeTxt plugin_cmd_table[] = {
    {0x2101, "INIT"},
    {0x2102, "RESTORE"},
    {0x2103, "SAVE_STATE"},
    {0x2104, "LOAD_STATE"},
    // To the host.
    {0x2201, "SIGNAL_STATE_CHANGE"},
    {0x2202, "SIGNAL_PIN_CONF_CHANGE"},
    {0x2203, "GET_TRANSPORT_POSITION"},
    {0, nullptr},
};

constexpr CodeTxt dsp_cmd_table[] = {
    {0x3101, "ACTIVATE"},
    {0x3102, "DEACTIVATE"},
    {0x3103, "GET_AUDIO_PIN_NAME"},
    {0x3104, "SET_PROCESS_BLOCK_LEN"},
    {0x3105, "SET_SAMPLE_FREQ"},
    {0x3106, "GET_PROCESS_LATENCY"},
    {0x3107, "SET_AUDIO_OUTPUT_LATENCY"},
    {0x3108, "GET_TAIL_SIZE"},
    {0x3109, "SET_PROCESS_MODE"},
    {0x310A, "ADJUST_OUT_EVENT_BUFFER"},
    {0x310B, "GET_PIN_CONF"},
    {0x310C, "NEGOTIATE_PIN_CONF"},
    {0x310D, "SET_PIN_CONF"},
    {0x310E, "CONNECT_AUDIO_PIN_ASYNC"},
    {0x310F, "SET_AUDIO_QUALITY"},
    {0x3110, "PROCESS"},
    {0x3111, "CLEAR_BUFFERS"},
    {0x3112, "GET_PARAM_VAL"},
    {0x3113, "CONV_PARAM_NAT_TO_NORM"},
    {0x3114, "CONV_PARAM_NORM_TO_NAT"},
    {0x3115, "CONV_PARAM_TO_STR"},
    {0x3116, "CONV_PARAM_FROM_STR"},
    // To the host.
    {0x3201, "SEND_EVENTS_SYNC"},
    {0x3202, "GET_UNIQUE_NOTE_ID"},
    {0x3203, "SIGNAL_DISPLAYED_DATA_CHANGE"},
    {0, nullptr},
};

constexpr CodeTxt factory_cmd_table[] = {
    {0x1101, "REFRESH"}, {0x1102, "INSTANTIATE"}, {0x1103, "FIND_CLOSEST_UNIQUE_ID"},
    // To the host.
    {0x1201, "REFRESH_CALLBACK"},
    {0, nullptr},
};

constexpr CodeTxt view_ctrl_cmd_table[] = {
    {0x4101, "CONNECT"},
    {0x4102, "OPEN_GUI"},
    {0x4103, "CLOSE_GUI"},
    {0x4104, "GET_GUI_SIZE"},
    {0x4105, "NEGOTIATE_GUI_SIZE"},
    {0x4106, "REPORT_PARAM_CHANGE"},
    // To the host.
    {0x4201, "CHANGE_GUI_SIZE"},
    {0x4202, "EDIT_PARAM"},
    {0x4203, "SET_PARAM"},
    {0x4204, "GET_PARAM"},
    {0x4205, "REQUEST_PARAM_AUTOMATION"},
    {0, nullptr},
};

constexpr const CodeTxt *cmd_table_list[] = {
    component_cmd_table, plugin_cmd_table, dsp_cmd_table, factory_cmd_table, view_ctrl_cmd_table, nullptr,
};

} // namespace

const char *CmdToTxt::get_txt(int cmd) { return kiv::lang::get_code_txt(cmd, cmd_table_list); }

} // namespace kiv::smev
