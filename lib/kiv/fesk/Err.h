#pragma once

namespace kiv::fesk {

// Result codes of the audio device library: 0 is success, every failure is
// negative. The generic -1 (not implemented) and -2 (generic failure) also
// appear, and codes of lower layers pass through unchanged.
enum Err : int {
  Err_OK = 0,
  Err_ZONE = -12000,
  Err_EXCEPTION = Err_ZONE,                        // an exception was caught
  Err_NO_SPECIFIED_ENGINE = Err_ZONE + 1,          // engine initialised before an engine was set
  Err_NO_CALLBACK_SET = Err_ZONE + 2,              // activation without a registered audio callback
  Err_NO_ATTRIBUTES_SET = Err_ZONE + 3,            // activation before device attributes were accepted
  Err_NO_CALLBACK_OR_ATTRIB = Err_ZONE + 4,        // engine activation without callback or attributes
  Err_CANNOT_OPEN_PA_STREAM = Err_ZONE + 5,
  Err_CANNOT_CLOSE_PA_STREAM = Err_ZONE + 6,
  Err_CANNOT_START_PA_STREAM = Err_ZONE + 7,
  Err_CANNOT_STOP_PA_STREAM = Err_ZONE + 8,
  Err_CANNOT_RETRIEVE_STREAM_INFO = Err_ZONE + 9,  // the opened stream gave no stream information
  Err_NO_AVAILABLE_DEVICE = Err_ZONE + 10,         // the engine has no input and no output device
  Err_INVALID_DEVICE_INDEX = Err_ZONE + 11,        // an engine, device, pin or direction out of range
  Err_CANNOT_MAP_DEVICE_INDEX = Err_ZONE + 12,     // a host-API device index has no PortAudio index
  Err_NO_SELECTED_DEVICE = Err_ZONE + 13,          // neither side has a device
  Err_FORMAT_NOT_SUPPORTED = Err_ZONE + 14,        // channel counts and rate refused by the devices
  Err_PA_INIT_FAILED = Err_ZONE + 15,
  Err_PA_TERMINATE_FAILED = Err_ZONE + 16,         // declared; no operation returns it
  Err_CANNOT_GET_HOST_API_COUNT = Err_ZONE + 17,
  Err_CANNOT_GET_HOST_API_INFO = Err_ZONE + 18,
  Err_CANNOT_OPEN_CTRL_PANEL = Err_ZONE + 19,
};

// Generic codes shared with the other audio-side libraries.
constexpr int Err_NOT_IMPLEMENTED = -1;
constexpr int Err_GENERIC_FAILURE = -2;

} // namespace kiv::fesk
