#include "kiv/tessor/model/Sticky.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Sticky::Sticky(kiv::vorl::DocumentBase &document)
    : TemporalEvent(document), _width(document), _height(document), _content(document) {
  _content.set_inline(true);
  _content.push_encoder_escaped_ascii();
}

void Sticky::ctor(kiv::vorl::Args &) {
  _width = 150.0;
  _height = 130.0;
}

void Sticky::declare() {
  kiv::vorl::ClassDescription<Sticky> &cdm = kiv::vorl::ClassDescription<Sticky>::use();
  cdm.set_name("kiv.tessor.Sticky");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&Sticky::_width, "_width");
  cdm.push_var_desc(&Sticky::_height, "_height");
  cdm.push_var_desc(&Sticky::_content, "_content");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
