#pragma once

namespace kiv::smev {

// Names one parameter of a plug-in.
struct ParamLocation {
  int scope;   // a ParamScope
  int element; // the pin in a pin scope, the note id in a note scope, 0 in the global scope
  int index;   // the parameter inside the scope
};

} // namespace kiv::smev
