#include "kiv/tessor/model/SampleObject.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

SampleObject::SampleObject(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _guid(document), _name(document), _nbr_sample(document), _chn_cnt(document),
      _format(document), _sample_freq(document), _tempo(document), _low_q_layer(document), _med_q_layer(document),
      _high_q_layer(document) {
  _guid.set_inline(true);
  _guid.push_encoder_hexadecimal();
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
}

void SampleObject::ctor(kiv::vorl::Args &args) {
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

void SampleObject::declare() {
  kiv::vorl::EnumDescription<SampleObject::Format> &desc = kiv::vorl::EnumDescription<SampleObject::Format>::use();
  desc.set_name("kiv.tessor.Sample.Format");
  desc.push_enum_desc(Format_S16, "Format_S16");
  desc.push_enum_desc(Format_S24, "Format_S24");
  desc.push_enum_desc(Format_S32, "Format_S32");
  desc.push_enum_desc(Format_F32, "Format_F32");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<SampleObject> &cdm = kiv::vorl::ClassDescription<SampleObject>::use();
  cdm.set_name("kiv.tessor.Sample");
  cdm.push_var_desc(&SampleObject::_guid, "_guid");
  cdm.push_var_desc(&SampleObject::_name, "_name");
  cdm.push_var_desc(&SampleObject::_nbr_sample, "_nbr_sample");
  cdm.push_var_desc(&SampleObject::_chn_cnt, "_chn_cnt");
  cdm.push_var_desc(&SampleObject::_format, "_format");
  cdm.push_var_desc(&SampleObject::_sample_freq, "_sample_freq");
  cdm.push_var_desc(&SampleObject::_tempo, "_tempo");
  cdm.push_var_desc(&SampleObject::_low_q_layer, "_low_q_layer");
  cdm.push_var_desc(&SampleObject::_med_q_layer, "_med_q_layer");
  cdm.push_var_desc(&SampleObject::_high_q_layer, "_high_q_layer");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
