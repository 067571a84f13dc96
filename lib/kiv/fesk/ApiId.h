#pragma once

namespace kiv::fesk {

// The library's identifiers of audio APIs; every Linux host API is OTHER.
enum ApiId : int {
  ApiId_INVALID = -1,
  ApiId_OTHER = 0,
  ApiId_MME = 1,
  ApiId_ASIO = 2,
  ApiId_CORE_AUDIO = 3,
  ApiId_WDMKS = 4,
  ApiId_WASAPI = 5,
  ApiId_DIRECTSOUND = 6,
};

} // namespace kiv::fesk
