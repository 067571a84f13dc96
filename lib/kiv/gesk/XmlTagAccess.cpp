#include "kiv/gesk/XmlTagAccess.h"

#include "kiv/txt/out/PrintNa.h"
#include "kiv/txt/utf8/ConvNum.h"

#include <cstdlib>
#include <exception>

namespace kiv::gesk {

XmlTagAccess::XmlTagAccess(TiXmlNode &node) : _node_ptr(&node), _write_flag(true) {}

// The tree is only ever read through a constant cursor (_write_flag).
XmlTagAccess::XmlTagAccess(const TiXmlNode &node) : _node_ptr(const_cast<TiXmlNode *>(&node)), _write_flag(false) {}

void XmlTagAccess::go_to(TiXmlNode &node) { _node_ptr = &node; }

TiXmlNode &XmlTagAccess::use_node() const { return *_node_ptr; }

bool XmlTagAccess::go_to(const std::string &path, bool create_flag) {
  TiXmlNode *node_ptr = go_to(split_path(path), create_flag ? CrMode_N_EXIST : CrMode_NEVER);
  if (node_ptr == nullptr) {
    return false;
  }
  _node_ptr = node_ptr;
  return true;
}

bool XmlTagAccess::add_child_node_and_go_to(const std::string &path) {
  const std::vector<std::string> list = split_path(path);
  TiXmlNode *node_ptr = list.empty() ? nullptr : go_to(list, CrMode_ALWAYS);
  if (node_ptr == nullptr || !_write_flag) {
    return false;
  }
  _node_ptr = node_ptr;
  return true;
}

void XmlTagAccess::push_state() { _state_stack.push_back(_node_ptr); }

void XmlTagAccess::pop_state() {
  if (!_state_stack.empty()) {
    _node_ptr = _state_stack.back();
    _state_stack.pop_back();
  }
}

void XmlTagAccess::list_elt(std::vector<TiXmlNode *> &list, const char *name) const {
  list.clear();
  const bool all_flag = (name == nullptr || name[0] == '\0');
  for (TiXmlElement *elt = _node_ptr->FirstChildElement(); elt != nullptr; elt = elt->NextSiblingElement()) {
    if (all_flag || elt->ValueStr() == name) {
      list.push_back(elt);
    }
  }
}

void XmlTagAccess::list_attrib(std::vector<std::string> &list) const {
  list.clear();
  const TiXmlElement *elt = _node_ptr->ToElement();
  if (elt == nullptr) {
    return;
  }
  for (const TiXmlAttribute *attr = elt->FirstAttribute(); attr != nullptr; attr = attr->Next()) {
    list.push_back(attr->Name());
  }
}

bool XmlTagAccess::get_val(const std::string &path, std::string &val) const {
  TiXmlElement *elt = nullptr;
  std::string attr_name;
  if (!go_to_attribute(elt, attr_name, path, false)) {
    return false;
  }
  const char *txt_0 = elt->Attribute(attr_name.c_str());
  if (txt_0 == nullptr) {
    return false;
  }
  val = txt_0;
  return true;
}

bool XmlTagAccess::get_val(const std::string &path, std::int64_t &val) const {
  std::string txt;
  if (!get_val(path, txt)) {
    return false;
  }
  std::int64_t tmp = 0;
  if (!kiv::txt::utf8::ConvNum::conv_str_to_int64(tmp, txt.c_str(), 10)) {
    return false;
  }
  val = tmp;
  return true;
}

bool XmlTagAccess::get_val(const std::string &path, double &val) const {
  std::string txt;
  if (!get_val(path, txt)) {
    return false;
  }
  char *end_ptr = nullptr;
  const double tmp = std::strtod(txt.c_str(), &end_ptr);
  if (end_ptr == txt.c_str()) {
    return false;
  }
  val = tmp;
  return true;
}

void XmlTagAccess::set_val(const std::string &path, const std::string &val) { set_printed(path, val.c_str()); }

void XmlTagAccess::set_val(const std::string &path, std::int64_t val) {
  char buf[256];
  buf[0] = '\0';
  kiv::txt::out::PrintNa p(buf, sizeof(buf) - 1);
  p.print("%1%").arg(static_cast<long long>(val));
  set_printed(path, buf);
}

void XmlTagAccess::set_val(const std::string &path, double val) {
  char buf[256];
  buf[0] = '\0';
  try {
    kiv::txt::out::PrintNa p(buf, sizeof(buf) - 1);
    p.print("%1%").arg(val);
  } catch (const std::exception &) {
    return; // the printer refuses values that are not finite
  }
  set_printed(path, buf);
}

void XmlTagAccess::set_printed(const std::string &path, const char *txt_0) {
  TiXmlElement *elt = nullptr;
  std::string attr_name;
  if (!_write_flag || !go_to_attribute(elt, attr_name, path, true)) {
    return;
  }
  elt->SetAttribute(attr_name.c_str(), txt_0);
}

TiXmlNode *XmlTagAccess::go_to(const std::vector<std::string> &path, CrMode mode) const {
  if (!_write_flag) {
    mode = CrMode_NEVER;
  }
  TiXmlNode *node_ptr = _node_ptr;
  for (std::size_t i = 0; i < path.size() && node_ptr != nullptr; ++i) {
    const std::string &name = path[i];
    if (name == "..") {
      node_ptr = node_ptr->Parent();
      continue;
    }
    TiXmlNode *child_ptr = node_ptr->FirstChild(name.c_str());
    const bool last_flag = (i + 1 == path.size());
    if ((mode != CrMode_NEVER && child_ptr == nullptr) || (mode == CrMode_ALWAYS && last_flag)) {
      child_ptr = node_ptr->LinkEndChild(new TiXmlElement(name.c_str()));
    }
    node_ptr = child_ptr;
  }
  return node_ptr;
}

bool XmlTagAccess::go_to_attribute(TiXmlElement *&elt, std::string &attr_name, const std::string &path,
                                   bool create_flag) const {
  std::vector<std::string> list = split_path(path);
  if (list.empty()) {
    return false;
  }
  attr_name = list.back();
  list.pop_back();
  TiXmlNode *node_ptr = go_to(list, create_flag ? CrMode_N_EXIST : CrMode_NEVER);
  elt = (node_ptr == nullptr) ? nullptr : node_ptr->ToElement();
  return elt != nullptr;
}

std::vector<std::string> XmlTagAccess::split_path(const std::string &path) {
  std::vector<std::string> list;
  std::size_t beg = 0;
  while (beg <= path.size()) {
    std::size_t end = path.find('/', beg);
    if (end == std::string::npos) {
      end = path.size();
    }
    list.push_back(path.substr(beg, end - beg));
    beg = end + 1;
  }
  remove_empty_elt(list);
  return list;
}

void XmlTagAccess::remove_empty_elt(std::vector<std::string> &list) {
  std::erase_if(list, [](const std::string &s) { return s.empty(); });
}

} // namespace kiv::gesk
