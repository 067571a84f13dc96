#include "kiv/fesk/ApiIdOp.h"

#include <portaudio.h>

namespace kiv::fesk {

ApiId ApiIdOp::conv_api(int pa_type) {
  switch (pa_type) {
  case paInDevelopment:
  case paSoundManager:
  case paOSS:
  case paALSA:
  case paAL:
  case paBeOS:
  case paJACK:
  case paAudioScienceHPI:
    return ApiId_OTHER;
  case paDirectSound:
    return ApiId_DIRECTSOUND;
  case paMME:
    return ApiId_MME;
  case paASIO:
    return ApiId_ASIO;
  case paCoreAudio:
    return ApiId_CORE_AUDIO;
  case paWDMKS:
    return ApiId_WDMKS;
  case paWASAPI:
    return ApiId_WASAPI;
  default:
    return ApiId_INVALID;
  }
}

} // namespace kiv::fesk
