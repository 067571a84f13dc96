#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspBase.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/PluginFactory.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

using kiv::gesk::SimpleFactoryBase;
using kiv::gesk::SimplePluginDspInstantiator;
using kiv::pibase::BidirComPoint;
using kiv::smev::PluginFactory;

int g_nbr_alive = 0;

// Installs itself through its base; the throwing kinds fail after that,
// leaving the point naming an object that is gone.
template <int KIND>
class Proc : public kiv::gesk::SimplePluginDspBase {
public:
  Proc(BidirComPoint &bdcp, SimpleFactoryBase &factory, std::string plug_id)
      : SimplePluginDspBase(bdcp, factory, std::move(plug_id)) {
    if constexpr (KIND == 1) {
      throw std::runtime_error("constructor fails");
    } else if constexpr (KIND == 2) {
      throw std::bad_alloc();
    } else if constexpr (KIND == 3) {
      throw 42;
    }
    ++g_nbr_alive;
  }
  ~Proc() override {
    if constexpr (KIND == 0) {
      --g_nbr_alive;
    }
  }

protected:
  int do_plug_get_pin_conf(AudioConf &, int &nbr_data_pins_in, int &nbr_data_pins_out) override {
    nbr_data_pins_in = 0;
    nbr_data_pins_out = 0;
    return 0;
  }
  int do_plug_process(ProcessInfo &, long) override { return 0; }
};

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&SimplePluginDspInstantiator<Proc<0>>::instantiate, "Test#Works"}, {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<Proc<1>>::instantiate, "Test#Throws"}, {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<Proc<2>>::instantiate, "Test#NoMemory"}, {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<Proc<3>>::instantiate, "Test#ThrowsInt"}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

int host_fnc(BidirComPoint *, int, void *) { return 0; }

int instantiate(BidirComPoint &fact_point, const char *id, BidirComPoint &plug_point) {
  PluginFactory::CmdFact::Instantiate rec{id, &plug_point, 0};
  return fact_point._to_plug_fnc_ptr(&fact_point, PluginFactory::CmdFact::INSTANTIATE, &rec);
}

TEST(GeskSimplePluginDspInstantiator, MakesTheProcessorWhichAnswersOnItsPoint) {
  BidirComPoint fact_point{&host_fnc, nullptr, nullptr, nullptr};
  SimpleFactoryBase fact(fact_point, g_table);
  BidirComPoint plug{&host_fnc, nullptr, nullptr, nullptr};
  ASSERT_EQ(0, instantiate(fact_point, "Test#Works", plug));
  EXPECT_EQ(1, g_nbr_alive);
  EXPECT_EQ(0, plug._to_plug_fnc_ptr(&plug, kiv::smev::Component::CmdComp::DESTROY, nullptr));
  EXPECT_EQ(0, g_nbr_alive);
}

TEST(GeskSimplePluginDspInstantiator, AConstructorThatThrowsLeavesThePointEmptyAndTheFactoryUsable) {
  BidirComPoint fact_point{&host_fnc, nullptr, nullptr, nullptr};
  SimpleFactoryBase fact(fact_point, g_table);
  for (const char *id : {"Test#Throws", "Test#NoMemory", "Test#ThrowsInt"}) {
    SCOPED_TRACE(id);
    BidirComPoint plug{&host_fnc, nullptr, nullptr, nullptr};
    EXPECT_EQ(kiv::smev::Err_CANNOT_INSTANTIATE, instantiate(fact_point, id, plug));
    EXPECT_EQ(nullptr, plug._plug_data_ptr);
    EXPECT_EQ(nullptr, plug._to_plug_fnc_ptr);
    EXPECT_EQ(&host_fnc, plug._to_host_fnc_ptr);
    EXPECT_EQ(0, g_nbr_alive);

    BidirComPoint next{&host_fnc, nullptr, nullptr, nullptr};
    ASSERT_EQ(0, instantiate(fact_point, "Test#Works", next));
    EXPECT_EQ(0, next._to_plug_fnc_ptr(&next, kiv::smev::Component::CmdComp::DESTROY, nullptr));
    EXPECT_EQ(0, g_nbr_alive);
  }
}

} // namespace
