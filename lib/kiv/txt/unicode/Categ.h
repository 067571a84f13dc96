#pragma once

namespace kiv::txt::unicode {

// General category: class x 16 + member, in the order of the character
// database's category table.
enum Categ : unsigned char {
  Categ_Lu = 0, // letter, upper case
  Categ_Ll = 1, // letter, lower case
  Categ_Lt = 2, // letter, title case
  Categ_Lm = 3, // letter, modifier
  Categ_Lo = 4, // letter, other
  Categ_Mn = 16, // mark, non-spacing
  Categ_Mc = 17, // mark, spacing combining
  Categ_Me = 18, // mark, enclosing
  Categ_Nd = 32, // number, decimal digit
  Categ_Nl = 33, // number, letter
  Categ_No = 34, // number, other
  Categ_Pc = 48, // punctuation, connector
  Categ_Pd = 49, // punctuation, dash
  Categ_Ps = 50, // punctuation, open
  Categ_Pe = 51, // punctuation, close
  Categ_Pi = 52, // punctuation, initial quote
  Categ_Pf = 53, // punctuation, final quote
  Categ_Po = 54, // punctuation, other
  Categ_Sm = 64, // symbol, math
  Categ_Sc = 65, // symbol, currency
  Categ_Sk = 66, // symbol, modifier
  Categ_So = 67, // symbol, other
  Categ_Zs = 80, // separator, space
  Categ_Zl = 81, // separator, line
  Categ_Zp = 82, // separator, paragraph
  Categ_Cc = 96, // other, control
  Categ_Cf = 97, // other, format
  Categ_Cs = 98, // other, surrogate
  Categ_Co = 99, // other, private use
  Categ_Cn = 100, // other, not assigned
};

// The class of a category alone.
enum CategClass : unsigned char {
  CategClass_LETTER = 0,
  CategClass_MARK = 1,
  CategClass_NUMBER = 2,
  CategClass_PUNCTUATION = 3,
  CategClass_SYMBOL = 4,
  CategClass_SEPARATOR = 5,
  CategClass_OTHER = 6,
};

constexpr CategClass Categ_conv_to_class(Categ categ) { return static_cast<CategClass>(categ / 16); }

} // namespace kiv::txt::unicode
