// kiv_tessor_guest: the audio-engine process, started by the main program.

#include "kiv/tessor/client/mp/guest/Application.h"
#include "kiv/tessor/client/pace/Central.h"

int main(int argc, char **argv) {
  return kiv::tessor::client::mp::Application::main(argc, argv, &kiv::tessor::client::pace::Central::create);
}
