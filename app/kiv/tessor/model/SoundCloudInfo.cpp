#include "kiv/tessor/model/SoundCloudInfo.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

SoundCloudInfo::SoundCloudInfo(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _user_id(document), _song_id(document) {}

void SoundCloudInfo::ctor(kiv::vorl::Args &) {
  _user_id = -1;
  _song_id = -1;
}

void SoundCloudInfo::declare() {
  kiv::vorl::ClassDescription<SoundCloudInfo> &cdm = kiv::vorl::ClassDescription<SoundCloudInfo>::use();
  cdm.set_name("kiv.tessor.SoundCloudInfo");
  cdm.push_var_desc(&SoundCloudInfo::_user_id, "_user_id");
  cdm.push_var_desc(&SoundCloudInfo::_song_id, "_song_id");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
