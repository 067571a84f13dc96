#include "kiv/tessor/model/Sample.h"

#include "kiv/util/BinaryStreamOutput.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace kiv::tessor::model {

Sample::Sample(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _guid(document), _name(document), _nbr_sample(document), _chn_cnt(document),
      _format(document), _sample_freq(document), _tempo(document), _low_q_layer(document), _med_q_layer(document),
      _high_q_layer(document) {
  _guid.set_inline(true);
  _guid.push_encoder_hexadecimal();
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
}

void Sample::ctor(kiv::vorl::Args &args) {
  _guid.ctor(args);
  _name.ctor(args);
  _nbr_sample.ctor(args);
  _chn_cnt.ctor(args);
  _format.ctor(args);
  _sample_freq.ctor(args);
  _tempo.ctor(args);
  _low_q_layer._comp_type = SampleCompLayer::CompType_VORBIS;
  _med_q_layer._comp_type = SampleCompLayer::CompType_VORBIS;
  _high_q_layer._comp_type = SampleCompLayer::CompType_WAVPACK;
}

bool Sample::has_guid() const { return _guid.size() == std::tuple_size_v<GuidArr>; }

Sample::GuidArr Sample::use_guid() const {
  GuidArr guid{};
  if (has_guid()) {
    std::copy(_guid.get().begin(), _guid.get().end(), guid.begin());
  }
  return guid;
}

bool Sample::signal_peak(const PeakDataSPtr &data_sptr) const {
  kiv::mem::SharedPtr<std::vector<std::uint8_t>> bytes_sptr;
  if (data_sptr.get() != nullptr) {
    bytes_sptr = kiv::mem::SharedPtr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>);
    kiv::util::BinaryStreamOutput out(*bytes_sptr);
    data_sptr->write(out);
  }
  return send_signal(Signal_PEAK, bytes_sptr);
}

void Sample::declare() {
  kiv::vorl::EnumDescription<Sample::Format> &desc = kiv::vorl::EnumDescription<Sample::Format>::use();
  desc.set_name("kiv.tessor.Sample.Format");
  desc.push_enum_desc(Format_S16, "Format_S16");
  desc.push_enum_desc(Format_S24, "Format_S24");
  desc.push_enum_desc(Format_S32, "Format_S32");
  desc.push_enum_desc(Format_F32, "Format_F32");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<Sample> &cdm = kiv::vorl::ClassDescription<Sample>::use();
  cdm.set_name("kiv.tessor.Sample");
  cdm.push_var_desc(&Sample::_guid, "_guid");
  cdm.push_var_desc(&Sample::_name, "_name");
  cdm.push_var_desc(&Sample::_nbr_sample, "_nbr_sample");
  cdm.push_var_desc(&Sample::_chn_cnt, "_chn_cnt");
  cdm.push_var_desc(&Sample::_format, "_format");
  cdm.push_var_desc(&Sample::_sample_freq, "_sample_freq");
  cdm.push_var_desc(&Sample::_tempo, "_tempo");
  cdm.push_var_desc(&Sample::_low_q_layer, "_low_q_layer");
  cdm.push_var_desc(&Sample::_med_q_layer, "_med_q_layer");
  cdm.push_var_desc(&Sample::_high_q_layer, "_high_q_layer");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
