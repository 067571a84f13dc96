#pragma once

// The ASIO-only calls of PortAudio. Linux has no ASIO host API, so these
// answer paHostApiNotFound for every device; callers already treat that as
// "this device has no ASIO facts".

#include <portaudio.h>

#ifdef __cplusplus
extern "C" {
#endif

PaError PaAsio_GetAvailableBufferSizes(PaDeviceIndex device, long *minBufferSizeFrames, long *maxBufferSizeFrames,
                                       long *preferredBufferSizeFrames, long *granularity);

// systemSpecific is the owner's window handle, passed through untouched.
PaError PaAsio_ShowControlPanel(PaDeviceIndex device, void *systemSpecific);

PaError PaAsio_GetInputChannelName(PaDeviceIndex device, int channelIndex, const char **channelName);

PaError PaAsio_GetOutputChannelName(PaDeviceIndex device, int channelIndex, const char **channelName);

#ifdef __cplusplus
}
#endif
