#include "kiv/tessor/model/Signature.h"

#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/ascii/ConvStr.h"
#include "kiv/txt/out/Print.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Signature::Signature(kiv::vorl::DocumentBase &document)
    : TemporalEvent(document), _numerator(document), _denominator(document), _tx_session_guard(document) {}

void Signature::ctor(kiv::vorl::Args &args) {
  _position.ctor(args);
  _numerator.ctor(args);
  _denominator.ctor(args);
}

void Signature::declare() {
  kiv::vorl::ClassDescription<Signature> &cdm = kiv::vorl::ClassDescription<Signature>::use();
  cdm.set_name("kiv.tessor.Signature");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&Signature::_numerator, "_numerator");
  cdm.push_var_desc(&Signature::_denominator, "_denominator");
  kiv::vorl::ClassDescManager::declare(cdm);
}

double Signature::get_bar_quarter() const {
  const std::int64_t denominator = get_denominator();
  return denominator != 0 ? static_cast<double>(get_numerator()) * 4.0 / static_cast<double>(denominator) : 0.0;
}

bool Signature::is_valid(std::int64_t numerator, std::int64_t denominator) {
  const bool denominator_ok =
      denominator == 1 || denominator == 2 || denominator == 4 || denominator == 8 || denominator == 16;
  return numerator >= 1 && numerator <= 64 && denominator_ok;
}

void Signature::ext_set_signature(std::int64_t numerator, std::int64_t denominator) {
  if (!is_valid(numerator, denominator)) {
    return;
  }
  _numerator = numerator;
  _denominator = denominator;
}

void Signature::tx_set_signature(std::int64_t numerator, std::int64_t denominator) {
  kiv::txt::out::Print text;
  text.print("numerator=%1% denominator=%2% ").arg(numerator).arg(denominator);
  trace_op("kiv::tessor::model::Signature::tx_set_signature", text);
  if (!is_valid(numerator, denominator) || !Root::start_recorded_below(*this, _tx_session_guard)) {
    return;
  }
  ext_set_signature(numerator, denominator);
  Root::set_scribe_metadata_below(*this, "Change Signature");
  _tx_session_guard.commit();
}

namespace {

// Leading white space, a sign, digits; stops at the first other character.
bool read_int(std::int64_t &value, const std::string &text) {
  return !text.empty() && kiv::txt::ascii::conv_str_to_int64(value, text.c_str(), 10);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool Signature::parse(std::int64_t &numerator, std::int64_t &denominator, const std::string &text) {
  std::string num_text;
  std::string den_text;
  bool split = false;
  const std::size_t sep = text.find_first_of(" /:");
  if (sep != std::string::npos) {
    if (sep + 1 >= text.size()) {
      return false;
    }
    num_text = text.substr(0, sep);
    den_text = text.substr(sep + 1);
    split = true;
  }
  if (text.size() == 2 && is_digit(text[0]) && is_digit(text[1])) {
    num_text += text[0];
    den_text += text[1];
    split = true;
  }
  std::int64_t num = 0;
  std::int64_t den = 0;
  if (!split || !read_int(num, num_text) || !read_int(den, den_text) || !is_valid(num, den)) {
    return false;
  }
  numerator = num;
  denominator = den;
  return true;
}

bool Signature::tx_set_signature(const std::string &text) {
  std::int64_t numerator = 0;
  std::int64_t denominator = 0;
  if (!parse(numerator, denominator, text)) {
    return false;
  }
  tx_set_signature(numerator, denominator);
  return true;
}

} // namespace kiv::tessor::model
