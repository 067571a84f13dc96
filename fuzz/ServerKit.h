#pragma once

// A document server on the test schema behind a transport that keeps what
// it sends, and a client replica fed with what the server sends it, as the
// client master would after its post man: for the server and convergence
// harnesses.

#include "FuzzKit.h"

#include "ClientTestKit.h"
#include "SessionRig.h"
#include "kiv/vorl/collab/ComLayerServer.h"
#include "kiv/vorl/collab/DocumentServer.h"

#include <string>
#include <vector>

namespace kiv::vorl::fuzz {

using test::KeepingComLayer;

// A client message (CS_…) to the server; its code.
int receive(DocumentServer &server, const std::string &client, const Bytes &msg);
// The HELLO of name at revision 0.
Bytes hello_msg(const std::string &name);
// A whole server message (SC_…) handed to the client as its master would.
void deliver(test::TestClient &client, const Bytes &msg);
// The server's document as plain text ("" when it does not write).
std::string server_text(DocumentServer &server);
// The client's approved document as plain text.
std::string client_text(test::TestClient &client);

} // namespace kiv::vorl::fuzz
