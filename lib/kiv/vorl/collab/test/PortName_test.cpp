#include "kiv/vorl/collab/PortName.h"

#include <gtest/gtest.h>

namespace {

TEST(PortName, TheEngineMirrorPortOfTheProgramsCarriesTheirPrefix) {
  EXPECT_EQ(kiv::vorl::port_name(kiv::vorl::port_prefix, kiv::vorl::vorl_com_port), "kiv.tessor.port.vorl_com");
  EXPECT_EQ(kiv::vorl::port_name("kivtest", kiv::vorl::vorl_com_port), "kivtest.port.vorl_com");
}

} // namespace
