#pragma once

namespace kiv::pibase {

// Commands of a plug-in library's exported entry point, kiv_entry_point
// (int cmd, void *data) -> result code. Other codes answer -1.
enum EntryPointCmd : int {
  // data: the BidirComPoint the host prepared; the library builds its factory
  // and fills the point's plug-in half.
  EntryPointCmd_CREATE_AUDIO_PI_FACTORY = 1,
  // data: the host's log-entry function (kiv::odbg::LogMgr::PluginCallback);
  // the library logs through it from then on.
  EntryPointCmd_ATTACH_ODBG = 2
};

// The type of kiv_entry_point.
using EntryPointFnc = int (*)(int cmd, void *data_ptr);

} // namespace kiv::pibase
