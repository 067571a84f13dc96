#pragma once

namespace kiv::tolk {

// Statement text written in the code. The constructor is consteval, so only
// a string literal (or another compile-time constant) converts: outside text
// can reach a statement only as a bound Text parameter.
class SqlConst {
public:
  consteval SqlConst(const char *txt_0) : _txt_0(txt_0) {}
  constexpr const char *c_str() const { return _txt_0; }

private:
  const char *_txt_0;
};

// A table, database or column name written in the code: a compile-time
// constant made of letters, digits and "_", not starting with a digit.
// Anything else does not compile.
class SqlName {
public:
  consteval SqlName(const char *txt_0) : _txt_0(txt_0) {
    if (txt_0 == nullptr || txt_0[0] == '\0' || (txt_0[0] >= '0' && txt_0[0] <= '9')) {
      throw "kiv::tolk::SqlName: not a plain name";
    }
    for (const char *c = txt_0; *c != '\0'; ++c) {
      const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_';
      if (!ok) {
        throw "kiv::tolk::SqlName: not a plain name";
      }
    }
  }
  constexpr const char *c_str() const { return _txt_0; }

private:
  const char *_txt_0;
};

} // namespace kiv::tolk
