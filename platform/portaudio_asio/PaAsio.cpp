#include "portaudio_asio/PaAsio.h"

extern "C" {

PaError PaAsio_GetAvailableBufferSizes(PaDeviceIndex, long *, long *, long *, long *) { return paHostApiNotFound; }

PaError PaAsio_ShowControlPanel(PaDeviceIndex, void *) { return paHostApiNotFound; }

PaError PaAsio_GetInputChannelName(PaDeviceIndex, int, const char **channelName) {
  if (channelName != nullptr) {
    *channelName = nullptr;
  }
  return paHostApiNotFound;
}

PaError PaAsio_GetOutputChannelName(PaDeviceIndex, int, const char **channelName) {
  if (channelName != nullptr) {
    *channelName = nullptr;
  }
  return paHostApiNotFound;
}

} // extern "C"
