#pragma once

// Puts a fake program (zenity, xdg-open) first on PATH for the life of the
// object: a shell script that appends each argument it gets on its own line
// to a record file, then a line "--end--", prints a scripted answer and
// exits with a scripted code.

#include "test_support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

class FakeTool {
public:
  explicit FakeTool(const std::string &name) {
    const std::string script = _dir / name;
    std::ofstream out(script);
    out << "#!/bin/sh\n"
           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
        << record_path()
        << "'; done\n"
           "printf -- '--end--\\n' >> '"
        << record_path()
        << "'\n"
           "if [ -f '"
        << answer_path() << "' ]; then cat '" << answer_path()
        << "'; fi\n"
           "exit $(cat '"
        << exit_path() << "' 2>/dev/null || echo 0)\n";
    out.close();
    chmod(script.c_str(), 0755);
    const char *old_path = std::getenv("PATH");
    _path_env = std::make_unique<kiv::test::ScopedEnv>(
        "PATH", _dir.path() + ":" + (old_path != nullptr ? old_path : "/usr/bin:/bin"));
  }

  void answer(const std::string &text, int exit_code) {
    std::ofstream(answer_path()) << text;
    std::ofstream(exit_path()) << exit_code << "\n";
  }

  // The argument lists of every run, in order.
  std::vector<std::vector<std::string>> runs() const {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(record_path());
    std::vector<std::string> cur;
    std::string line;
    while (std::getline(in, line)) {
      if (line == "--end--") {
        out.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(line);
      }
    }
    return out;
  }

  std::string dir_entry(const std::string &name) const { return _dir / name; }

private:
  std::string record_path() const { return _dir / "record.txt"; }
  std::string answer_path() const { return _dir / "answer.txt"; }
  std::string exit_path() const { return _dir / "exit.txt"; }

  kiv::test::TempDir _dir;
  std::unique_ptr<kiv::test::ScopedEnv> _path_env;
};
