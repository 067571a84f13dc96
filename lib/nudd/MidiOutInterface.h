#pragma once

#include "nudd/MidiDevInterface.h"
#include "nudd/MidiReceiverInterface.h"

namespace nudd {

// A MIDI output device; the manager sends through its receiver view.
class MidiOutInterface : public MidiDevInterface, public MidiReceiverInterface {
public:
  // True when the packet was taken.
  virtual bool enqueue_event(int status, int data_1, int data_2, int data_3) = 0;
};

} // namespace nudd
