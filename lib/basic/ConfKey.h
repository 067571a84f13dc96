#pragma once

// The writable things of the configuration key tree and the key base class.
// A tree is plain data owned by one thread at a time.
//
// Text format, one key at level k (indent = 3 blanks per level):
//   group:  ["// " comment LF] name " =" LF "{" LF (child at k + 1, LF)... "}"
//   data:   name " = " content [TAB "// " comment]
//   text:   as is, or in double quotes when it holds a blank, tab, line
//           feed, carriage return, backspace, vertical tab, comma, "=", "{",
//           "}", "//" or a double quote, or is empty; inside quotes a double
//           quote is doubled. Texts with none of these stay as they are.
//   list:   "{ " (element " ")... "}" below 8 elements; from 8 on "{" LF,
//           each element on its own line at k + 1, "}" at k.
// Names are written like texts. ConfKeyFactory reads the format back.

#include <iosfwd>
#include <memory>
#include <string>

namespace basic {

class ConfKeyStreamInterface {
public:
  // Indentation while writing.
  class Context {
  public:
    void inc_indent_level() { ++_indent_level; }
    void dec_indent_level() { --_indent_level; }
    int get_indent_level() const { return _indent_level; }
    std::string get_indent_string() const;

  private:
    int _indent_level = 0;
  };

  virtual ~ConfKeyStreamInterface() = default;

  // Appends the text form; 0 on success.
  int write_to_string(std::string &text) const;
  int write_to_string(std::string &text, Context &context) const;

  // Whether the writer puts text in quotes.
  static bool needs_quotes(const std::string &text);

protected:
  virtual int do_write_to_string(std::string &text, Context &context) const = 0;

  // Appends text, quoted when needs_quotes says so.
  static void write_string_to_string(std::string &text, const std::string &str);
};

// A key: a group (ConfKeyMulti) or a data key (ConfKeyData).
class ConfKeyInterface : public ConfKeyStreamInterface {
public:
  ConfKeyInterface() = default;
  ConfKeyInterface(const ConfKeyInterface &other) = default;
  // Throws std::runtime_error "basic::ConfKeyInterface::check_name_throw() :
  // Invalid name." for a name with "/" or "\".
  explicit ConfKeyInterface(const std::string &name);
  ~ConfKeyInterface() override = default;

  const std::string &get_name() const { return _name; }
  void set_name(const std::string &name); // checked like the constructor
  const std::string &get_comment() const { return _comment; }
  // Line feeds become blanks.
  void set_comment(const std::string &comment);

  // A deep copy.
  std::unique_ptr<ConfKeyInterface> clone() const { return do_clone(); }

  // No "/" and no "\".
  static bool check_name(const std::string &name);
  // Every character that is not an ASCII letter or digit becomes "_".
  static std::string mangle_name(const std::string &name);

protected:
  ConfKeyInterface &operator=(const ConfKeyInterface &other) = default;

  // Throws "basic::ConfKeyInterface::do_write_to_string() : Key can't be
  // anonymous." for an empty name.
  int do_write_to_string(std::string &text, Context &context) const override;
  virtual std::unique_ptr<ConfKeyInterface> do_clone() const = 0;
  virtual int do_cki_write_to_string(std::string &text, Context &context) const = 0;

private:
  static void check_name_throw(const std::string &name);
  static std::string check_and_correct_comment(const std::string &comment);

  std::string _name;
  std::string _comment;
};

std::ostream &operator<<(std::ostream &os, const ConfKeyInterface &key);

} // namespace basic
