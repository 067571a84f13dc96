#include "kiv/tessor/client/pace/file/SampleFileReader.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/Application.h"

#include <cmath>
#include <exception>

namespace kiv::tessor::client::pace {

namespace {

using kiv::mesk::SplFileBitFmt;

const kiv::zarn::Application::FileFormatList &use_format_list() {
  static const kiv::zarn::Application::FileFormatList list = [] {
    kiv::zarn::Application::FileFormat format("SNDFILE");
    format._extensions = {"wav",  "aiff", "aif",  "aifc", "au",  "snd", "raw", "pcm",  "paf", "iff", "svx",
                          "nist", "voc",  "sf",   "w64",  "mat4", "mat5", "pvf", "xi",  "htk",  "sds", "sds",
                          "amb",  "sd2",  "flac", "caf",  "wve", "ogg", "rf64", "bwf",  "mbwf"};
    return kiv::zarn::Application::FileFormatList{format};
  }();
  return list;
}

SplFileBitFmt conv_format(int sf_format) {
  switch (sf_format & SF_FORMAT_SUBMASK) {
  case SF_FORMAT_PCM_24:
    return kiv::mesk::SplFileBitFmt_S24;
  case SF_FORMAT_PCM_32:
    return kiv::mesk::SplFileBitFmt_S32;
  case SF_FORMAT_FLOAT:
    return kiv::mesk::SplFileBitFmt_F32;
  default:
    return kiv::mesk::SplFileBitFmt_S16;
  }
}

// Loop beats counted in quarter notes over the duration in minutes.
double compute_tempo(const SF_LOOP_INFO &loop_info, std::int64_t nbr_frames, double sample_freq) {
  if (loop_info.time_sig_den <= 0 || loop_info.num_beats <= 0 || nbr_frames <= 0 || sample_freq <= 0) {
    return 0.0;
  }
  const double duration_min = double(nbr_frames) / sample_freq / 60.0;
  double tempo = (4.0 / loop_info.time_sig_den) * loop_info.num_beats / duration_min;
  const double rounded = std::round(tempo);
  if (std::fabs(tempo - rounded) <= 0.01) {
    tempo = rounded;
  }
  return tempo;
}

} // namespace

SampleFileReader::~SampleFileReader() {
  try {
    close();
  } catch (const std::exception &e) {
    KIV_LOG_ERR("SampleFileReader::~SampleFileReader(): Exception \"%1%\".", e.what());
  } catch (...) {
    KIV_LOG_ERR("SampleFileReader::~SampleFileReader(): Unknown exception.");
  }
}

bool SampleFileReader::is_format_supported(const std::string &path, std::int64_t &nbr_frames,
                                           kiv::mesk::SplFileBitFmt &format, int &nbr_chn, double &sample_freq,
                                           double &tempo) {
  return lsf_is_format_supported(path, nbr_frames, format, nbr_chn, sample_freq, tempo);
}

bool SampleFileReader::is_format_supported(const std::string &path) {
  std::int64_t nbr_frames = 0;
  kiv::mesk::SplFileBitFmt format = kiv::mesk::SplFileBitFmt_INVALID;
  int nbr_chn = 0;
  double sample_freq = 0;
  double tempo = 0;
  return lsf_is_format_supported(path, nbr_frames, format, nbr_chn, sample_freq, tempo);
}

bool SampleFileReader::is_format_supported(const char *path) {
  return is_format_supported(std::string(path == nullptr ? "" : path));
}

bool SampleFileReader::lsf_is_format_supported(const std::string &path, std::int64_t &nbr_frames,
                                               kiv::mesk::SplFileBitFmt &format, int &nbr_chn, double &sample_freq,
                                               double &tempo) {
  tempo = 0;
  const bool ext_flag = kiv::zarn::Application::use_instance().is_matching(path, use_format_list());

  kiv::tools1::LsfFileWrapper wrapper;
  if (wrapper.open(path.c_str(), false) != 0) {
    KIV_LOG_ERR("lsf_is_format_supported(): LsfFileWrapper failed to open \"%1%\".", path.c_str());
    return false;
  }
  if (!ext_flag) {
    wrapper.close();
    return false;
  }

  nbr_frames = -1;
  nbr_chn = -1;
  sample_freq = -1;
  format = kiv::mesk::SplFileBitFmt_INVALID;
  SF_INFO sf_info{};
  SNDFILE *snd_ptr = sf_open_virtual(&kiv::tools1::LsfFileWrapper::_lsf_virtual_io, SFM_READ, &sf_info, &wrapper);
  if (snd_ptr == nullptr) {
    KIV_LOG_ERR("lsf_is_format_supported(): Couldn't open file \"%1%\".", path.c_str());
    wrapper.close();
    return false;
  }

  const bool ok_flag = (sf_format_check(&sf_info) != 0);
  if (ok_flag) {
    nbr_frames = sf_info.frames;
    nbr_chn = sf_info.channels;
    sample_freq = sf_info.samplerate;
    format = conv_format(sf_info.format);
    SF_LOOP_INFO loop_info{};
    if (sf_command(snd_ptr, SFC_GET_LOOP_INFO, &loop_info, sizeof(loop_info)) == SF_TRUE) {
      tempo = compute_tempo(loop_info, nbr_frames, sample_freq);
    }
  }
  sf_close(snd_ptr);
  wrapper.close();
  return ok_flag;
}

int SampleFileReader::open(const std::string &path) {
  lsf_close();
  return lsf_open(path);
}

void SampleFileReader::close() { lsf_close(); }

int SampleFileReader::read(float *dst_ptr, long nbr_frames) {
  if (!is_valid() || _bnd_lsf_aptr->_src_ptr == nullptr) {
    return -1;
  }
  return lsf_read(dst_ptr, nbr_frames);
}

int SampleFileReader::lsf_open(const std::string &path) {
  _bnd_lsf_aptr = std::make_unique<BndLsf>();
  BndLsf &bnd = *_bnd_lsf_aptr;
  const int ret = bnd._lsf_wrapper.open(path.c_str(), false);
  if (ret != 0) {
    _bnd_lsf_aptr.reset();
    return ret;
  }
  bnd._src_ptr =
      sf_open_virtual(&kiv::tools1::LsfFileWrapper::_lsf_virtual_io, SFM_READ, &bnd._sf_info, &bnd._lsf_wrapper);
  if (bnd._src_ptr != nullptr) {
    if (sf_format_check(&bnd._sf_info) != 0) {
      _nbr_frame = bnd._sf_info.frames;
      _nbr_chn = bnd._sf_info.channels;
      _sample_freq = bnd._sf_info.samplerate;
      _format = conv_format(bnd._sf_info.format);
      return 0;
    }
    sf_close(bnd._src_ptr);
    bnd._src_ptr = nullptr;
  }
  bnd._lsf_wrapper.close();
  _bnd_lsf_aptr.reset();
  return -1;
}

void SampleFileReader::lsf_close() {
  if (_bnd_lsf_aptr == nullptr) {
    return;
  }
  if (_bnd_lsf_aptr->_src_ptr != nullptr) {
    sf_close(_bnd_lsf_aptr->_src_ptr);
    _bnd_lsf_aptr->_src_ptr = nullptr;
  }
  _bnd_lsf_aptr->_lsf_wrapper.close();
  _bnd_lsf_aptr.reset();
}

int SampleFileReader::lsf_read(float *dst_ptr, long nbr_frames) {
  const sf_count_t nbr_read = sf_readf_float(_bnd_lsf_aptr->_src_ptr, dst_ptr, nbr_frames);
  return (nbr_read == nbr_frames) ? 0 : -1;
}

bool SampleFileReader::is_valid() const {
  return _sample_freq > 0 && _bnd_lsf_aptr != nullptr && _nbr_frame >= 0 && _nbr_chn > 0 &&
         _format != kiv::mesk::SplFileBitFmt_INVALID;
}

} // namespace kiv::tessor::client::pace
