#pragma once

// Loads the test effect into the test host with its files, keys and
// environment in a temporary folder, and reaches inside it by its probe.

#include "TestEffect.h"
#include "TestHost.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kiv_test_effect {

class Vst2PluginFixture : public ::testing::Test {
protected:
  Vst2PluginFixture()
      : _env_home("HOME", _dir.path()), _env_xdg("XDG_CONFIG_HOME", _dir / "config"),
        _env_reg("KIV_REGISTRY_USER_ROOT", _dir / "registry") {}

  // A new host and effect; the previous ones are closed first.
  AEffect *load(const vst2::test::HostScript &script = vst2::test::HostScript()) {
    _host_ptr.reset();
    _host_ptr = std::make_unique<vst2::test::TestHost>(KIV_NUDD_TEST_EFFECT);
    _host_ptr->set_script(script);
    AEffect *effect_ptr = _host_ptr->open();
    _probe = reinterpret_cast<KivTestEffectProbe>(_host_ptr->find_symbol(KIV_TEST_EFFECT_PROBE_NAME));
    return effect_ptr;
  }
  vst2::test::TestHost &host() { return *_host_ptr; }

  double probe(const char *cmd_0, double a = 0, double b = 0) {
    return _probe(_host_ptr->effect(), cmd_0, a, b, nullptr, 0);
  }
  double probe_txt(const char *cmd_0, const std::string &in_txt, double a = 0, double b = 0) {
    std::vector<char> buf(in_txt.begin(), in_txt.end());
    buf.push_back('\0');
    return _probe(_host_ptr->effect(), cmd_0, a, b, buf.data(), static_cast<int>(buf.size()));
  }
  std::string probe_out(const char *cmd_0, double a = 0, double b = 0) {
    std::vector<char> buf(8192, '\0');
    _probe(_host_ptr->effect(), cmd_0, a, b, buf.data(), static_cast<int>(buf.size()));
    return buf.data();
  }

  kiv::test::TempDir _dir;
  kiv::test::ScopedEnv _env_home;
  kiv::test::ScopedEnv _env_xdg;
  kiv::test::ScopedEnv _env_reg;
  std::unique_ptr<vst2::test::TestHost> _host_ptr;
  KivTestEffectProbe _probe = nullptr;
};

} // namespace kiv_test_effect
