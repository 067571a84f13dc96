#pragma once

namespace kiv::smev {

// Names of the plug-in interface's command codes, for logs.
class CmdToTxt {
public:
  // The command's name ("INIT" for 0x2101), or null when the code has none.
  static const char *get_txt(int cmd);
};

} // namespace kiv::smev
