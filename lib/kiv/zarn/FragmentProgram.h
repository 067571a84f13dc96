#pragma once

#include <map>
#include <string>

namespace kiv::zarn {

class ShaderFloat4;
class ShaderTexture;

// A per-pixel computation written as a function over shader variables. It is
// run once on variables whose operators append ARB fragment program lines.
using FragmentProgramProc = void (*)(ShaderFloat4 &result, const ShaderFloat4 &color,
                                     const ShaderTexture &texture, const ShaderFloat4 &texcoord,
                                     const ShaderFloat4 &local);

// A register or temporary, known by its name.
class ShaderVar {
public:
  explicit ShaderVar(const std::string &name) : _name(name) {}
  ShaderVar(const ShaderVar &) = default;
  virtual ~ShaderVar() = default;

  const std::string &get_name() const { return _name; }

protected:
  std::string _name;
};

// A variable that can be an instruction's destination; each operator appends
// one instruction, destination first.
class ShaderOperatable : public ShaderVar {
public:
  explicit ShaderOperatable(const std::string &name) : ShaderVar(name) {}
  ShaderOperatable(const ShaderOperatable &) = default;

  ShaderOperatable &operator=(const ShaderOperatable &other);
  ShaderOperatable &operator+=(const ShaderVar &v);
  ShaderOperatable &operator+=(float f);
  ShaderOperatable &operator*=(const ShaderVar &v);
  ShaderOperatable &operator*=(float f);
  void sin(const ShaderOperatable &a);
  void cos(const ShaderOperatable &a);
  void sample(const ShaderTexture &texture, const ShaderFloat4 &coord);
};

// A texture unit; made only by the manager.
class ShaderTexture : public ShaderVar {
private:
  friend class FragmentProgramManager;
  explicit ShaderTexture(const std::string &name) : ShaderVar(name) {}
};

// A four-component register; the default constructor declares a new
// temporary.
class ShaderFloat4 : public ShaderOperatable {
public:
  ShaderFloat4();
  ShaderFloat4(const ShaderFloat4 &other) = delete;
  ShaderFloat4 &operator=(const ShaderFloat4 &other);
  using ShaderOperatable::operator=;

  ShaderOperatable r;
  ShaderOperatable g;
  ShaderOperatable b;
  ShaderOperatable a;
  ShaderOperatable x;
  ShaderOperatable y;

private:
  friend class FragmentProgramManager;
  explicit ShaderFloat4(const std::string &name);
};

// Collects a procedure's program text. One instance, no lock: programs are
// compiled on the video thread only. No device program is made from the
// text, so get() always answers 0.
class FragmentProgramManager {
public:
  static constexpr int MAX_LEN = 256;

  static FragmentProgramManager &use_instance();

  FragmentProgramManager(const FragmentProgramManager &) = delete;
  FragmentProgramManager &operator=(const FragmentProgramManager &) = delete;
  virtual ~FragmentProgramManager() = default;

  const std::string &compile(FragmentProgramProc proc);
  unsigned int get(FragmentProgramProc proc) const;

  // "tmpN", numbered on across compilations.
  std::string get_temporary_name();
  void declare_temporary(const std::string &name);
  void exec_mov(const std::string &dst, const std::string &src);
  void exec_add(const std::string &dst, const std::string &a, const std::string &b);
  void exec_add(const std::string &dst, const std::string &a, float value);
  void exec_mul(const std::string &dst, const std::string &a, const std::string &b);
  void exec_mul(const std::string &dst, const std::string &a, float value);
  void exec_sin(const std::string &dst, const std::string &src);
  void exec_cos(const std::string &dst, const std::string &src);
  void exec_tex(const std::string &dst, const std::string &coord, const std::string &texture);

private:
  FragmentProgramManager() = default;
  void append(const char *fmt, const std::string &a1, const std::string *a2_ptr = nullptr,
              const std::string *a3_ptr = nullptr);
  void append(const char *fmt, const std::string &a1, const std::string &a2, double value);

  using ProcProgMap = std::map<FragmentProgramProc, unsigned int>;
  ProcProgMap _prog_proc_map;
  std::string _cur_program_text;
  int _temporary_id = 0;
};

} // namespace kiv::zarn
