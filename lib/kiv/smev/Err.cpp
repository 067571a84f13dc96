#include "kiv/smev/Err.h"

#include "kiv/lang/CodeTxt.h"

namespace kiv::smev {

namespace {

using kiv::lang::CodeTxt;

constexpr CodeTxt pibase_err_table[] = {
    {0, "OK"}, {-2000, "EXCEPTION"}, {-1, "NOT_IMPLEMENTED"}, {-2, "GENERIC_FAILURE"}, {0, nullptr},
};

constexpr CodeTxt smev_err_table[] = {
    {Err_OK, "OK"},
    {Err_EXCEPTION, "EXCEPTION"},
    {Err_NO_ROOM, "NO_ROOM"},
    {Err_NOT_FOUND, "NOT_FOUND"},
    {Err_DATA_CORRUPTED, "DATA_CORRUPTED"},
    {Err_DATA_NOT_AVAILABLE, "DATA_NOT_AVAILABLE"},
    {Err_DATA_UNUSABLE, "DATA_UNUSABLE"},
    {Err_DATA_UNKNOWN, "DATA_UNKNOWN"},
    {Err_STATE_ERROR, "STATE_ERROR"},
    {Err_BAD_UTF8, "BAD_UTF8"},
    {Err_BAD_FORMAT, "BAD_FORMAT"},
    {Err_FORBIDDEN_CHAR, "FORBIDDEN_CHAR"},
    {Err_FORBIDDEN_CONTENT, "FORBIDDEN_CONTENT"},
    {Err_INVALID_SIZE, "INVALID_SIZE"},
    {Err_CANNOT_CONVERT_VALUE, "CANNOT_CONVERT_VALUE"},
    {Err_NOT_SUPPORTED, "NOT_SUPPORTED"},
    {Err_PROPERTY_NOT_SUPPORTED, "PROPERTY_NOT_SUPPORTED"},
    {Err_OUT_OF_RANGE, "OUT_OF_RANGE"},
    {Err_CANNOT_OPEN, "CANNOT_OPEN"},
    {Err_INVALID_ID, "INVALID_ID"},
    {Err_CANNOT_CHANGE_SIZE, "CANNOT_CHANGE_SIZE"},
    {Err_INVALID_PIN_CONF, "INVALID_PIN_CONF"},
    {Err_INVALID_PARAM_LOCATION, "INVALID_PARAM_LOCATION"},
    {Err_INVALID_ARGUMENT, "INVALID_ARGUMENT"},
    {Err_CANNOT_INSTANTIATE, "CANNOT_INSTANTIATE"},
    {Err_CONNECTION_NOT_ACCEPTED, "CONNECTION_NOT_ACCEPTED"},
    {Err_INVALID_FUNCTION_CALL, "INVALID_FUNCTION_CALL"},
    {Err_CONCURRENCY_FAILURE, "CONCURRENCY_FAILURE"},
    {Err_PLATFORM_NOT_SUPPORTED, "PLATFORM_NOT_SUPPORTED"},
    {Err_NOT_EMPTY, "NOT_EMPTY"},
    {Err_STATELESS_PARAM, "STATELESS_PARAM"},
    {Err_SYNTAX_ERROR, "SYNTAX_ERROR"},
    {0, nullptr},
};

constexpr const CodeTxt *err_table_list[] = {pibase_err_table, smev_err_table, nullptr};

} // namespace

const char *Err_get_text(int code) { return kiv::lang::get_code_txt(code, err_table_list); }

const char *Err_get_text_nn(int code) { return kiv::lang::get_code_txt_nn(code, err_table_list); }

} // namespace kiv::smev
