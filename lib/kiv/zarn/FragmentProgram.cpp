#include "kiv/zarn/FragmentProgram.h"

#include "kiv/txt/out/PrintNa.h"

namespace kiv::zarn {

namespace {

FragmentProgramManager &mgr() { return FragmentProgramManager::use_instance(); }

} // namespace

ShaderOperatable &ShaderOperatable::operator=(const ShaderOperatable &other) {
  mgr().exec_mov(_name, other.get_name());
  return *this;
}

ShaderOperatable &ShaderOperatable::operator+=(const ShaderVar &v) {
  mgr().exec_add(_name, _name, v.get_name());
  return *this;
}

ShaderOperatable &ShaderOperatable::operator+=(float f) {
  mgr().exec_add(_name, _name, f);
  return *this;
}

ShaderOperatable &ShaderOperatable::operator*=(const ShaderVar &v) {
  mgr().exec_mul(_name, _name, v.get_name());
  return *this;
}

ShaderOperatable &ShaderOperatable::operator*=(float f) {
  mgr().exec_mul(_name, _name, f);
  return *this;
}

void ShaderOperatable::sin(const ShaderOperatable &a) { mgr().exec_sin(_name, a.get_name()); }

void ShaderOperatable::cos(const ShaderOperatable &a) { mgr().exec_cos(_name, a.get_name()); }

void ShaderOperatable::sample(const ShaderTexture &texture, const ShaderFloat4 &coord) {
  mgr().exec_tex(_name, coord.get_name(), texture.get_name());
}

ShaderFloat4::ShaderFloat4() : ShaderFloat4(mgr().get_temporary_name()) {
  mgr().declare_temporary(_name);
}

ShaderFloat4::ShaderFloat4(const std::string &name)
    : ShaderOperatable(name), r(name + ".r"), g(name + ".g"), b(name + ".b"), a(name + ".a"),
      x(name + ".x"), y(name + ".y") {}

ShaderFloat4 &ShaderFloat4::operator=(const ShaderFloat4 &other) {
  mgr().exec_mov(_name, other.get_name());
  return *this;
}

FragmentProgramManager &FragmentProgramManager::use_instance() {
  static FragmentProgramManager instance;
  return instance;
}

const std::string &FragmentProgramManager::compile(FragmentProgramProc proc) {
  _cur_program_text = "!!ARBfp1.0\n";
  ShaderFloat4 result("result.color");
  const ShaderFloat4 color("fragment.color");
  const ShaderTexture texture("texture[0]");
  const ShaderFloat4 texcoord("fragment.texcoord[0]");
  const ShaderFloat4 local("program.local[0]");
  if (proc != nullptr) {
    proc(result, color, texture, texcoord, local);
  }
  _cur_program_text += "END";
  return _cur_program_text;
}

unsigned int FragmentProgramManager::get(FragmentProgramProc) const { return 0; }

std::string FragmentProgramManager::get_temporary_name() {
  return "tmp" + std::to_string(_temporary_id++);
}

void FragmentProgramManager::declare_temporary(const std::string &name) {
  append("TEMP %1%;\n", name);
}

void FragmentProgramManager::exec_mov(const std::string &dst, const std::string &src) {
  append("MOV %1%, %2%;\n", dst, &src);
}

void FragmentProgramManager::exec_add(const std::string &dst, const std::string &a,
                                      const std::string &b) {
  append("ADD %1%, %2%, %3%;\n", dst, &a, &b);
}

void FragmentProgramManager::exec_add(const std::string &dst, const std::string &a, float value) {
  append("ADD %1%, %2%, %3%;\n", dst, a, value);
}

void FragmentProgramManager::exec_mul(const std::string &dst, const std::string &a,
                                      const std::string &b) {
  append("MUL %1%, %2%, %3%;\n", dst, &a, &b);
}

void FragmentProgramManager::exec_mul(const std::string &dst, const std::string &a, float value) {
  append("MUL %1%, %2%, %3%;\n", dst, a, value);
}

void FragmentProgramManager::exec_sin(const std::string &dst, const std::string &src) {
  append("SIN %1%, %2%;\n", dst, &src);
}

void FragmentProgramManager::exec_cos(const std::string &dst, const std::string &src) {
  append("COS %1%, %2%;\n", dst, &src);
}

void FragmentProgramManager::exec_tex(const std::string &dst, const std::string &coord,
                                      const std::string &texture) {
  append("TEX %1%, %2%, %3%, 2D;\n", dst, &coord, &texture);
}

void FragmentProgramManager::append(const char *fmt, const std::string &a1,
                                    const std::string *a2_ptr, const std::string *a3_ptr) {
  char buf[MAX_LEN + 1] = {};
  kiv::txt::out::PrintNa p(buf, MAX_LEN);
  const char *const s1 = a1.c_str();
  const char *const s2 = a2_ptr != nullptr ? a2_ptr->c_str() : "";
  const char *const s3 = a3_ptr != nullptr ? a3_ptr->c_str() : "";
  p.print(fmt).arg(s1).arg(s2).arg(s3);
  _cur_program_text += buf;
}

void FragmentProgramManager::append(const char *fmt, const std::string &a1, const std::string &a2,
                                    double value) {
  char buf[MAX_LEN + 1] = {};
  kiv::txt::out::PrintNa p(buf, MAX_LEN);
  const char *const s1 = a1.c_str();
  const char *const s2 = a2.c_str();
  p.print(fmt).arg(s1).arg(s2).arg(value);
  _cur_program_text += buf;
}

} // namespace kiv::zarn
