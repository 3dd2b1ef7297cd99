// Reads one JSON value, as the tests read the records back: objects keep
// their keys in order, numbers their text as written, so that a test can
// hold a record's digits against the working's and the dialogue's.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace json {

// Parses a text by recursive descent into a tree that owns its strings. The reader keeps one
// position in the text: each step moves it past what it accepts, and lists and objects call the
// same value routine for what they hold. The first mismatch throws a runtime_error with the offset
// reached, so a caller gets a whole tree or none. Numbers are checked for form but not converted.
struct Valor {
  enum Tipo { nulo, logico, numero, cadena, lista, objeto };
  Tipo tipo = nulo;
  bool si = false;
  // A number's text, or a string's characters.
  std::string texto;
  std::vector<Valor> elementos;
  std::vector<std::pair<std::string, Valor>> campos;

  // A linear search: with a repeated key the first one wins, though all stay in campos. A value
  // that is not an object has no campos and gives null. The pointer is good only while campos is
  // unchanged.
  [[nodiscard]] const Valor* campo(std::string_view nombre) const {
    for (const auto& [k, v] : campos)
      if (k == nombre) return &v;
    return nullptr;
  }
  // The field, which must be there.
  [[nodiscard]] const Valor& operator[](std::string_view nombre) const {
    const Valor* v = campo(nombre);
    if (v == nullptr) throw std::runtime_error("no field \"" + std::string(nombre) + "\"");
    return *v;
  }
};

class Lector {
 public:
  explicit Lector(std::string_view t) : t_(t) {}

  // The whole text as one value; throws where it is not one.
  Valor todo() {
    Valor v = valor();
    blancos();
    // Without this, "1 2" would pass as 1.
    if (i_ != t_.size()) falla("text after the value");
    return v;
  }

 private:
  [[noreturn]] void falla(const char* que) const {
    throw std::runtime_error(std::string(que) + " at " + std::to_string(i_));
  }
  void blancos() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
      ++i_;
  }
  // Moves on only after a full match, so alternatives can be tried in turn. substr shortens at the
  // end of the text, so a cut "tru" simply fails to match.
  bool toma(std::string_view s) {
    if (t_.substr(i_, s.size()) != s) return false;
    i_ += s.size();
    return true;
  }
  Valor valor() {
    blancos();
    Valor v;
    if (toma("null")) return v;
    if (toma("true") || toma("false")) {
      v.tipo = Valor::logico;
      // The position is now past the word, and its last letter but one tells them apart: 'u' in
      // true, 's' in false.
      v.si = t_[i_ - 2] == 'u';
      return v;
    }
    if (i_ >= t_.size()) falla("no value");
    const char c = t_[i_];
    if (c == '"') {
      v.tipo = Valor::cadena;
      v.texto = cadena();
      return v;
    }
    if (c == '[') {
      v.tipo = Valor::lista;
      ++i_;
      blancos();
      // The empty list is settled before the loop, so in "[1,]" the bracket after the comma is
      // read as a value and refused.
      if (toma("]")) return v;
      for (;;) {
        v.elementos.push_back(valor());
        blancos();
        if (toma("]")) return v;
        if (!toma(",")) falla("no comma in a list");
      }
    }
    if (c == '{') {
      v.tipo = Valor::objeto;
      ++i_;
      blancos();
      if (toma("}")) return v;
      for (;;) {
        blancos();
        if (i_ >= t_.size() || t_[i_] != '"') falla("no key");
        std::string k = cadena();
        blancos();
        if (!toma(":")) falla("no colon");
        v.campos.emplace_back(std::move(k), valor());
        blancos();
        if (toma("}")) return v;
        if (!toma(",")) falla("no comma in an object");
      }
    }
    // A number as JSON writes it.
    const std::size_t desde = i_;
    if (i_ < t_.size() && t_[i_] == '-') ++i_;
    // Passes over digits and tells whether there was at least one.
    const auto cifras = [&] {
      const std::size_t d = i_;
      while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9')
        ++i_;
      return i_ > d;
    };
    if (!cifras()) falla("no value");
    // A lone zero may stand, with or without its sign: "-0" is 2 long and passes, "-01" is 3 and
    // fails. In "0.5" the digits stop at the point, so the length is 1.
    if (t_[desde + (t_[desde] == '-' ? 1 : 0)] == '0' && i_ - desde > (t_[desde] == '-' ? 2U : 1U))
      falla("a number with a leading zero");
    if (toma(".") && !cifras()) falla("no digits after the point");
    if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
      ++i_;
      if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
      if (!cifras()) falla("no digits in the exponent");
    }
    v.tipo = Valor::numero;
    v.texto = std::string(t_.substr(desde, i_ - desde));
    return v;
  }
  // A string, its escapes undone (\u only for the control characters a
  // record may escape).
  std::string cadena() {
    // Callers have already seen the opening quote.
    ++i_;
    std::string r;
    for (;;) {
      if (i_ >= t_.size()) falla("a string without its end");
      const char c = t_[i_++];
      if (c == '"') return r;
      // Where char is signed, UTF-8 bytes from 0x80 up would be negative and refused here without
      // the cast.
      if (static_cast<unsigned char>(c) < 0x20) falla("a control character in a string");
      if (c != '\\') {
        r += c;
        continue;
      }
      if (i_ >= t_.size()) falla("an escape without its end");
      const char e = t_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          r += e;
          break;
        case 'n':
          r += '\n';
          break;
        case 't':
          r += '\t';
          break;
        case 'r':
          r += '\r';
          break;
        case 'b':
          r += '\b';
          break;
        case 'f':
          r += '\f';
          break;
        case 'u': {
          const unsigned x = std::stoul(std::string(t_.substr(i_, 4)), nullptr, 16);
          i_ += 4;
          if (x >= 0x80) falla("\\u past ASCII");
          r += static_cast<char>(x);
          break;
        }
        default:
          falla("an unknown escape");
      }
    }
  }

  // Only a view: the text must outlive the reader, but not the Valor returned.
  std::string_view t_;
  std::size_t i_ = 0;
};

inline Valor lee(std::string_view t) {
  return Lector(t).todo();
}

}  // namespace json
