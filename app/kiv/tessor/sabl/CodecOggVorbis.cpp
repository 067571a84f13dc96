#include "kiv/tessor/sabl/CodecOggVorbis.h"

#include "kiv/tessor/sabl/Err.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <new>

namespace kiv::tessor::sabl {

namespace {

// Front-to-back reader over the caller's bytes.
struct DecodeState {
  std::int64_t _pos = 0;
  std::int64_t _len = 0;
  const std::uint8_t *_data_ptr = nullptr;
};

std::size_t read_mem(void *dst_ptr, std::size_t size, std::size_t nmemb, void *src_ptr) {
  DecodeState &s = *static_cast<DecodeState *>(src_ptr);
  if (size == 0) {
    return 0;
  }
  const std::int64_t left = s._len - s._pos;
  std::int64_t n = std::int64_t(nmemb);
  if (n * std::int64_t(size) > left) {
    n = left / std::int64_t(size);
  }
  if (n > 0) {
    std::memcpy(dst_ptr, s._data_ptr + s._pos, std::size_t(n) * size);
  }
  s._pos += n * std::int64_t(size);
  return std::size_t(n);
}

void append_page(CodecInterface::ByteArray &out, const ogg_page &page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// The encoder's libvorbis records, released in reverse order whatever happens.
struct EncoderState {
  vorbis_info _vi;
  vorbis_comment _vc;
  vorbis_dsp_state _vd;
  vorbis_block _vb;
  ogg_stream_state _os;
  bool _dsp_flag = false;
  bool _stream_flag = false;

  EncoderState() {
    vorbis_info_init(&_vi);
    vorbis_comment_init(&_vc);
  }
  ~EncoderState() {
    if (_stream_flag) {
      ogg_stream_clear(&_os);
    }
    if (_dsp_flag) {
      vorbis_block_clear(&_vb);
      vorbis_dsp_clear(&_vd);
    }
    vorbis_comment_clear(&_vc);
    vorbis_info_clear(&_vi);
  }
};

} // namespace

int CodecOggVorbis::setup_encoding_vbr(float quality) {
  if (!(quality >= -0.2f && quality <= 1.0f)) {
    return Err_GENERIC_ERROR;
  }
  _vbr_quality = quality;
  _vbr_enabled = true;
  _has_config = true;
  return 0;
}

int CodecOggVorbis::setup_encoding_managed(std::int32_t min_bitrate, std::int32_t avg_bitrate,
                                           std::int32_t max_bitrate) {
  for (const std::int32_t r : {min_bitrate, avg_bitrate, max_bitrate}) {
    if (r <= 0 && r != -1) {
      return -1;
    }
  }
  _min_bitrate = min_bitrate;
  _avg_bitrate = avg_bitrate;
  _max_bitrate = max_bitrate;
  _vbr_enabled = false;
  _has_config = true;
  return 0;
}

int CodecOggVorbis::do_encode_block_raw(const DataType *data_ptr, ByteArray &out, int nbr_chn, double sample_freq,
                                        std::int64_t nbr_frames) {
  if (!_has_config) {
    return Err_GENERIC_ERROR;
  }
  out.clear();
  if (nbr_chn < 1 || nbr_frames < 0 || !(sample_freq >= 1.0 && sample_freq < 2147483647.0) ||
      (nbr_frames > 0 && data_ptr == nullptr)) {
    return Err_GENERIC_ERROR;
  }
  try {
    EncoderState st;
    const long rate = long(std::floor(sample_freq + 0.5));
    const int init_ret = _vbr_enabled
                             ? vorbis_encode_init_vbr(&st._vi, nbr_chn, rate, _vbr_quality)
                             : vorbis_encode_init(&st._vi, nbr_chn, rate, _max_bitrate, _avg_bitrate, _min_bitrate);
    if (init_ret != 0) {
      return Err_GENERIC_ERROR;
    }
    if (vorbis_analysis_init(&st._vd, &st._vi) != 0) {
      return Err_GENERIC_ERROR;
    }
    vorbis_block_init(&st._vd, &st._vb);
    st._dsp_flag = true;
    ogg_stream_init(&st._os, 0);
    st._stream_flag = true;

    ogg_packet id_pkt;
    ogg_packet comm_pkt;
    ogg_packet code_pkt;
    if (vorbis_analysis_headerout(&st._vd, &st._vc, &id_pkt, &comm_pkt, &code_pkt) != 0) {
      return Err_GENERIC_ERROR;
    }
    ogg_page page;
    ogg_stream_packetin(&st._os, &id_pkt);
    while (ogg_stream_flush(&st._os, &page) != 0) {
      append_page(out, page);
    }
    ogg_stream_packetin(&st._os, &comm_pkt);
    ogg_stream_packetin(&st._os, &code_pkt);
    while (ogg_stream_flush(&st._os, &page) != 0) {
      append_page(out, page);
    }

    bool eos = false;
    auto drain = [&] {
      ogg_packet pkt;
      while (!eos && vorbis_analysis_blockout(&st._vd, &st._vb) == 1) {
        vorbis_analysis(&st._vb, nullptr);
        vorbis_bitrate_addblock(&st._vb);
        while (!eos && vorbis_bitrate_flushpacket(&st._vd, &pkt) == 1) {
          ogg_stream_packetin(&st._os, &pkt);
          while (!eos && ogg_stream_pageout(&st._os, &page) != 0) {
            append_page(out, page);
            eos = ogg_page_eos(&page) != 0;
          }
        }
      }
    };

    std::int64_t pos = 0;
    while (pos < nbr_frames && !eos) {
      const int n = int(std::min<std::int64_t>(MAX_BUF_SIZE, nbr_frames - pos));
      float **buf = vorbis_analysis_buffer(&st._vd, n);
      const DataType *src = data_ptr + pos * nbr_chn;
      for (int c = 0; c < nbr_chn; ++c) {
        float *dst = buf[c];
        for (int i = 0; i < n; ++i) {
          dst[i] = src[i * nbr_chn + c];
        }
      }
      vorbis_analysis_wrote(&st._vd, n);
      if (_hook != nullptr) {
        _hook(_hook_ctx_ptr, n);
      }
      pos += n;
      drain();
      if (!eos && ogg_stream_flush(&st._os, &page) != 0) {
        append_page(out, page);
        eos = ogg_page_eos(&page) != 0;
      }
    }
    if (!eos) {
      vorbis_analysis_wrote(&st._vd, 0);
      if (_hook != nullptr) {
        _hook(_hook_ctx_ptr, 0);
      }
      drain();
      while (!eos && ogg_stream_flush(&st._os, &page) != 0) {
        append_page(out, page);
        eos = ogg_page_eos(&page) != 0;
      }
    }
    return eos ? 0 : Err_GENERIC_ERROR;
  } catch (const std::bad_alloc &) {
    return Err_EXCEPTION;
  }
}

int CodecOggVorbis::do_decode_block_raw(const std::uint8_t *data_ptr, DataArray &out, std::int64_t data_len,
                                        int &nbr_chn, double &sample_freq, std::int64_t &nbr_frames) {
  if (!_has_config) {
    return Err_GENERIC_ERROR;
  }
  if (data_len < 0 || (data_len > 0 && data_ptr == nullptr)) {
    return Err_GENERIC_ERROR;
  }
  DecodeState state;
  state._len = data_len;
  state._data_ptr = data_ptr;
  ov_callbacks cb{read_mem, nullptr, nullptr, nullptr};
  OggVorbis_File vf;
  if (ov_open_callbacks(&state, &vf, nullptr, 0, cb) != 0) {
    return Err_GENERIC_ERROR;
  }
  int ret = 0;
  try {
    out.clear();
    const vorbis_info *vi = ov_info(&vf, -1);
    if (vi == nullptr || vi->channels < 1) {
      ov_clear(&vf);
      return Err_GENERIC_ERROR;
    }
    nbr_chn = vi->channels;
    sample_freq = double(vi->rate);
    for (;;) {
      float **pcm = nullptr;
      int section = 0;
      const long n = ov_read_float(&vf, &pcm, MAX_READ_FRAMES, &section);
      if (n == 0) {
        break;
      }
      if (n < 0) {
        ret = Err_GENERIC_ERROR;
        break;
      }
      const int chn = ov_info(&vf, -1)->channels;
      if (chn != nbr_chn) {
        ret = Err_GENERIC_ERROR; // a chained stream of another layout
        break;
      }
      if (std::int64_t(out.size()) + std::int64_t(n) * chn > MAX_DECODED_FLOATS) {
        ret = Err_GENERIC_ERROR;
        break;
      }
      const std::size_t base = out.size();
      out.resize(base + std::size_t(n) * std::size_t(chn));
      float *dst = out.data() + base;
      for (int c = 0; c < chn; ++c) {
        const float *src = pcm[c];
        for (long i = 0; i < n; ++i) {
          dst[i * chn + c] = src[i];
        }
      }
    }
  } catch (const std::bad_alloc &) {
    ret = Err_EXCEPTION;
  }
  nbr_frames = nbr_chn > 0 ? std::int64_t(out.size()) / nbr_chn : 0;
  ov_clear(&vf);
  return ret;
}

} // namespace kiv::tessor::sabl
