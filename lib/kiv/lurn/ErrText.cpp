#include "kiv/lurn/ErrText.h"

namespace kiv::lurn {

namespace {

struct CodeText {
  int _code;
  const char *_txt_ptr;
};

// Codes without a text keep their place with a null text.
constexpr CodeText code_text_arr[] = {
    {0, "OK"},
    {-1, "Function not implemented"},
    {-2, "Generic failure"},

    {-14500, "Exception"},
    {-14499, "No room"},
    {-14498, "Not found"},
    {-14497, "Data corrupted"},
    {-14496, "Data not available"},
    {-14495, "Unusable data"},
    {-14494, "Unknown data"},
    {-14493, "State error"},
    {-14492, "Invalid UTF-8 string"},
    {-14491, "Invalid format"},
    {-14490, "String contains forbidden characters"},
    {-14489, "Contains forbidden elements"},
    {-14488, "Invalid size"},
    {-14487, "Cannot convert parameter value"},
    {-14486, "Not supported"},
    {-14485, "Property is not supported"},
    {-14484, "Out of range"},
    {-14483, "Cannot open"},
    {-14482, "Invalid identifier"},
    {-14481, "Cannot change size"},
    {-14480, "Invalid pin configuration"},
    {-14479, "Invalid parameter location"},
    {-14478, "Invalid argument"},
    {-14477, "Cannot instantiate object"},
    {-14476, "Connection is not accepted"},
    {-14475, "Invalid function call"},
    {-14474, "Failure related to thread concurrency"},
    {-14473, "Platform not supported"},
    {-14472, "Object is not empty"},
    {-14471, nullptr},
    {-14470, nullptr},

    {-11500, "Exception"},
    {-11499, "Unknown identifier"},
    {-11498, "Unknown plug-in"},
    {-11497, "Discrete parameters cannot have ramp"},
    {-11496, "Note is out of its pattern"},
    {-11495, "Parameter curve is out of its pattern"},
    {-11494, "Parameter curve is out of its note"},
    {-11493, "Parameter curve end point is not of 'Break' type"},
    {-11492, "Connection is not from Audio type"},
    {-11491, "Cannot remove a non-empty element"},
    {-11490, "Invalid window bounds"},
    {-11489, "There is already an object with the same identifier"},
    {-11488, "An object already exists at this timestamp"},
    {-11487, "Parameter port already exists"},
    {-11486, "Parameter track already exists"},
    {-11485, "Sample parameter identifier already exists"},
    {-11484, "Index out of range"},
    {-11483, "Value out of range"},
    {-11482, "Cached information are out of date or invalid"},
    {-11481, "Cannot open registry key list"},
    {-11480, "Cannot open registry key"},
    {-11479, "Cannot decode CRC"},
    {-11478, "Cannot encode path"},
    {-11477, "Cannot decode path"},
    {-11476, "Cannot encode string to UTF-8"},
    {-11475, "Cannot decode string from UTF-8"},
    {-11474, "Cannot open the factory file"},
    {-11473, "Cannot open the cache file"},
    {-11472, "Cannot open the blacklist file"},
    {-11471, "Cannot open directory"},
    {-11470, "Invalid registry key"},
    {-11469, "Failed to create plug-in"},
    {-11468, "Sampling rate inconsistency"},
    {-11467, "Too much pins"},
    {-11466, "Timestamps are not sorted"},
    {-11465, "Timestamp is invalid"},
    {-11464, "Cannot remove last tempo element"},
    {-11463, "Cannot remove last time signature element"},
    {-11462, "Tempo list is empty"},
    {-11461, "Time signature list is empty"},
    {-11460, "Plugin is still referenced"},
    {-11459, "Pattern is still referenced"},
    {-11458, "Region is still referenced"},
    {-11457, "Not a plug-in identifier"},
    {-11456, "Not a pattern identifier for the given plug-in"},
    {-11455, "Not a region identifier"},
    {-11454, "Invalid plug-in list"},
    {-11453, "Cannot suppress pins still connected"},
    {-11452, "Corrupted or inconsistent data"},
    {-11451, "No memory enough for the operation"},
    {-11450, "Wrong number of tracks"},
    {-11449, "Wrong track identifier"},
    {-11448, nullptr},
    {-11447, "Audio file not in cache"},
    {-11446, "Unknown audio file identifier"},
    {-11445, "Audio configuration not available"},
    {-11444, "Pin index out of range"},
    {-11443, "Pin is already being recorded"},
    {-11442, "Recording is not started on this pin yet"},
    {-11441, "Audio recording is still active"},
    {-11440, "Invalid pointer"},
    {-11439, "Too many View/Controllers"},
    {-11438, "User interface is open"},
    {-11437, "User interface is closed"},
    {-11436, "Unknown note identifier"},
    {-11435, "Wrong state"},
    {-11434, "External API error"},
    {-11433, "Device not open"},
    {-11432, "Invalid MIDI device index"},
    {-11431, "Invalid MIDI channel combination"},
    {-11430, "Invalid MIDI note range"},
    {-11429, "Invalid MIDI transposition for the specified range"},
    {-11428, "MIDI is already being recorded"},
    {-11427, "Automation is already being recorded"},
    {-11426, "This operation is forbidden while recording"},
    {-11425, "No cell available"},
    {-11424, "No cycle allowed in the plug-in graph"},
    {-11423, "A MIDI port is still connected to the plugin"},
    {-11422, "There already is a started transaction"},
    {-11421, "There is a pattern transaction on going"},
    {-11420, "Transaction not started"},
    {-11419, "Transaction started on another pattern"},
    {-11418, "Pattern locked for transaction"},
    {-11417, "Data not set"},
};

static_assert(sizeof(code_text_arr) / sizeof(code_text_arr[0]) == 118);

} // namespace

const char *Err_get_text(int code) {
  for (const CodeText &ct : code_text_arr) {
    if (ct._code == code && ct._txt_ptr != nullptr) {
      return ct._txt_ptr;
    }
  }
  return nullptr;
}

const char *Err_get_text_nn(int code) {
  const char *txt_ptr = Err_get_text(code);
  return (txt_ptr != nullptr) ? txt_ptr : "";
}

} // namespace kiv::lurn
