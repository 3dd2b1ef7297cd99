#include "registro.h"

#include <algorithm>
#include <cstring>

#include "mensajes.h"
#include "numeros/campos.h"
#include "numeros/decimal.h"

namespace dialogo::detalle {

namespace {

// An entry as it lies on the tape: its kind, then each field, a text as its
// length and its bytes, a number as its bits. The tape is this process's
// own, read back where it was written: each field goes in and comes out
// through a value of its own width.
class Pieza {
 public:
  explicit Pieza(char* p) : p_(p) {}
  void byte(unsigned char b) {
    if (n_ < Cinta::max_entrada) p_[n_++] = static_cast<char>(b);
  }
  template <class T>
  void bits(T x) {
    if (Cinta::max_entrada - n_ < sizeof x) {
      n_ = Cinta::max_entrada;
      return;
    }
    std::memcpy(p_ + n_, &x, sizeof x);
    n_ += sizeof x;
  }
  void texto(std::string_view t) {
    // Cut to the room left, its length and all.
    const std::size_t cabe = Cinta::max_entrada - std::min(n_ + 4, Cinta::max_entrada);
    const auto k = static_cast<std::uint32_t>(std::min(t.size(), cabe));
    bits(k);
    // An empty text may have no bytes at all to point at.
    if (k > 0) std::memcpy(p_ + n_, t.data(), k);
    n_ += k;
  }
  void medida(const Medida& m) {
    byte(m.conocida ? 1 : 0);
    texto(m.unidad);
  }
  [[nodiscard]] std::string_view hecha() const { return {p_, n_}; }

 private:
  char* p_;
  std::size_t n_ = 0;
};

class Lectura {
 public:
  explicit Lectura(std::string_view t) : t_(t) {}
  unsigned char byte() { return i_ < t_.size() ? static_cast<unsigned char>(t_[i_++]) : 0; }
  template <class T>
  T bits() {
    T x{};
    if (t_.size() - i_ >= sizeof x) {
      std::memcpy(&x, t_.data() + i_, sizeof x);
      i_ += sizeof x;
    } else {
      i_ = t_.size();
    }
    return x;
  }
  std::string_view texto() {
    const std::size_t n = bits<std::uint32_t>();
    const std::size_t k = std::min(n, t_.size() - i_);
    const std::string_view r = t_.substr(i_, k);
    i_ += k;
    return r;
  }
  Medida medida() {
    Medida m;
    m.conocida = byte() != 0;
    m.unidad = texto();
    return m;
  }

 private:
  std::string_view t_;
  std::size_t i_ = 0;
};

bool es_blanco(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view recorta(std::string_view t) {
  while (!t.empty() && es_blanco(t.front()))
    t.remove_prefix(1);
  while (!t.empty() && es_blanco(t.back()))
    t.remove_suffix(1);
  return t;
}

// Appends `t` to the `largo` bytes of `destino`, which holds `tam`: where
// they do not fit, the last `tam` bytes stay.
void agrega_al_final(char* destino, std::size_t& largo, std::size_t tam, std::string_view t,
                     std::size_t espacios) {
  const std::size_t n = t.size() + espacios;
  if (n >= tam) {
    // Only the end of what comes stays.
    const std::size_t de_espacios = std::min(espacios, tam);
    const std::size_t de_texto = tam - de_espacios;
    if (de_texto > 0) std::memcpy(destino, t.data() + (t.size() - de_texto), de_texto);
    std::memset(destino + de_texto, ' ', de_espacios);
    largo = tam;
    return;
  }
  if (largo + n > tam) {
    const std::size_t sobra = largo + n - tam;
    std::memmove(destino, destino + sobra, largo - sobra);
    largo -= sobra;
  }
  if (!t.empty()) std::memcpy(destino + largo, t.data(), t.size());
  std::memset(destino + largo + t.size(), ' ', espacios);
  largo += n;
}

// Whether `t` cites the textbook's pages: "página", "páginas", "pág".
bool cita_paginas(std::string_view t) {
  return t.find("p\xC3\xA1g") != std::string_view::npos;
}

}  // namespace

Registro::Registro(Consola& consola, std::string_view programa, Representacion* const* r,
                   std::size_t n)
    : consola_(consola),
      programa_(programa),
      escrito_([] {
        static char bytes[tam_escrito];
        return bytes;
      }()),
      linea_([] {
        static char bytes[tam_linea];
        return bytes;
      }()),
      frase_([] {
        static char bytes[tam_frase];
        return bytes;
      }()),
      citas_([] {
        static Citas citas[max_citas];
        return citas;
      }()),
      paso_([] {
        static char bytes[tam_paso];
        return bytes;
      }()),
      entrada_([] {
        static char bytes[Cinta::max_entrada];
        return bytes;
      }()) {
  for (std::size_t k = 0; k < n && k < max_representaciones; ++k)
    representaciones_[n_representaciones_++] = r[k];
}

void Registro::falla_la_cinta() const {
  consola_.falla_flujo({mensajes::error_temporal}, {mensajes::razones::temporal});
}

void Registro::guarda(const Entrada& e) {
  Pieza p(entrada_);
  p.byte(static_cast<unsigned char>(e.tipo));
  switch (e.tipo) {
    case Entrada::referencia:
      p.texto(e.texto);
      break;
    case Entrada::dato:
      p.texto(e.pregunta);
      p.texto(e.variable);
      p.texto(e.texto);
      p.byte(e.entero ? 1 : 0);
      p.bits(static_cast<std::uint16_t>(e.numero));
      p.bits(campos::bits(e.real));
      p.byte(e.cambia ? 1 : 0);
      p.medida(e.unidad);
      break;
    case Entrada::paso:
      p.byte(e.clase);
      p.texto(e.nombre);
      p.texto(e.formula);
      p.texto(e.valores);
      p.byte(e.con_resultado ? 1 : 0);
      p.texto(e.cifras);
      p.medida(e.unidad);
      // Before the first calculation no table of units is known: the
      // unit is found as the record is read.
      p.byte(calculo_ == nullptr ? 1 : 0);
      break;
    case Entrada::resultado:
      p.texto(e.texto);
      p.texto(e.escrito);
      p.bits(campos::bits(e.valor));
      p.byte(e.simple ? 1 : 0);
      p.medida(e.unidad);
      p.texto(e.variable);
      break;
  }
  if (!cinta_.agrega(p.hecha())) falla_la_cinta();
}

void Registro::lee(std::string_view crudo, Entrada& e) const {
  Lectura l(crudo);
  // Each kind sets all of its own fields; the others are left as they come.
  e.tipo = static_cast<Entrada::Tipo>(l.byte());
  switch (e.tipo) {
    case Entrada::referencia:
      e.texto = l.texto();
      break;
    case Entrada::dato:
      e.pregunta = l.texto();
      e.variable = l.texto();
      e.texto = l.texto();
      e.entero = l.byte() != 0;
      e.numero = static_cast<std::int16_t>(l.bits<std::uint16_t>());
      e.real = campos::de_bits<float>(l.bits<std::uint32_t>());
      e.cambia = l.byte() != 0;
      e.unidad = l.medida();
      break;
    case Entrada::paso:
      e.clase = static_cast<puerta::Paso::Tipo>(l.byte());
      e.nombre = l.texto();
      e.formula = l.texto();
      e.valores = l.texto();
      e.con_resultado = l.byte() != 0;
      e.cifras = l.texto();
      e.unidad = l.medida();
      if (l.byte() != 0 && calculo_ != nullptr && e.clase != puerta::Paso::decision)
        e.unidad = busca_unidad(*calculo_->unidades, calculo_->id, e.nombre, e.formula);
      break;
    case Entrada::resultado:
      e.texto = l.texto();
      e.escrito = l.texto();
      e.valor = campos::de_bits<double>(l.bits<std::uint64_t>());
      e.simple = l.byte() != 0;
      e.unidad = l.medida();
      e.variable = l.texto();
      break;
  }
}

// --- The calculation --------------------------------------------------------

void Registro::calculo(const Calculo& c) {
  // What came since the last calculation ended (the choice that starts
  // this one, the program's steps before its first) is this one's.
  if (abierto_) termina(false, {});
  calculo_ = &c;
  abierto_ = true;
  n_variables_ = 0;
}

void Registro::fin_de_calculo() {
  if (abierto_) termina(true, {});
}

void Registro::fin(int /*estado*/, std::string_view falla) {
  if (abierto_) {
    termina(false, falla);
  } else {
    cinta_.vacia();
  }
  for (std::size_t k = 0; k < n_representaciones_; ++k)
    representaciones_[k]->fin();
}

void Registro::termina(bool completo, std::string_view falla) {
  guarda_paso_abierto();
  busca_referencias();
  completo_ = completo;
  falla_ = falla;
  abierto_ = false;
  for (std::size_t k = 0; k < n_representaciones_; ++k)
    representaciones_[k]->calculo(*this);
  cinta_.vacia();
  largo_escrito_ = 0;
}

// --- Texts ------------------------------------------------------------------

// What the program writes is only kept until the next datum, result or
// clearing, where it is read once: its sentences that cite pages, and the
// question or the result's line that ends it.
void Registro::texto(std::string_view texto, std::size_t relleno) {
  if (largo_escrito_ + texto.size() + relleno > tam_escrito) {
    // Far longer than anything the programs write between two data: what
    // is there is read now, and its end kept for the question.
    busca_referencias();
    agrega_al_final(escrito_, largo_escrito_, tam_escrito / 2, {}, 0);
  }
  agrega_al_final(escrito_, largo_escrito_, tam_escrito, texto, relleno);
}

void Registro::limpia() {
  busca_referencias();
  largo_escrito_ = 0;
}

// The sentences of what was written that cite the textbook's pages, each a
// reference. A sentence ends at a point followed by white space, at the end
// of a paragraph, or where the text ends; its lines are joined by one space, and a word cut at the
// end of a line by a hyphen is joined again ("se com-" and "plementa").
void Registro::busca_referencias() {
  const std::string_view t(escrito_, largo_escrito_);
  if (!cita_paginas(t)) return;
  // Where these texts were read before, their references are taken again.
  // Each calculation writes a few such texts, over and over: every kept
  // one is looked at, the longer ones only where the lengths agree.
  const bool cabe = t.size() <= tam_citas;
  for (std::size_t k = 0; cabe && k < max_citas; ++k) {
    const Citas& cs = citas_[k];
    if (cs.largo_texto != t.size() || std::memcmp(cs.texto, t.data(), t.size()) != 0) continue;
    for (std::size_t i = 0; i + 2 <= cs.largo_citas;) {
      const std::size_t n = static_cast<unsigned char>(cs.citas[i]) |
                            (std::size_t{static_cast<unsigned char>(cs.citas[i + 1])} << 8);
      Entrada e;
      e.tipo = Entrada::referencia;
      e.texto = std::string_view(cs.citas + i + 2, n);
      guarda(e);
      i += 2 + n;
    }
    return;
  }
  // A new one takes the place of the one kept longest.
  Citas& cs = citas_[siguiente_cita_];
  if (cabe) {
    siguiente_cita_ = (siguiente_cita_ + 1) % max_citas;
    std::memcpy(cs.texto, t.data(), t.size());
    cs.largo_texto = t.size();
    cs.largo_citas = 0;
  }
  char* const frase = frase_;
  std::size_t n = 0;
  bool espacio = false;
  int saltos = 0;
  const auto cierra = [&] {
    const std::string_view f(frase, n);
    if (cita_paginas(f)) {
      Entrada e;
      e.tipo = Entrada::referencia;
      e.texto = f;
      guarda(e);
      if (cabe) {
        if (cs.largo_citas + 2 + f.size() <= tam_citas) {
          cs.citas[cs.largo_citas] = static_cast<char>(f.size() & 0xFF);
          cs.citas[cs.largo_citas + 1] = static_cast<char>(f.size() >> 8);
          std::memcpy(cs.citas + cs.largo_citas + 2, f.data(), f.size());
          cs.largo_citas += 2 + f.size();
        } else {
          // Too many to keep: these texts are read anew each time.
          cs.largo_texto = 0;
        }
      }
    }
    n = 0;
    espacio = false;
    saltos = 0;
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (es_blanco(c)) {
      if (n > 0 && frase[n - 1] == '.' && !espacio) {
        cierra();
        continue;
      }
      espacio = n > 0;
      if (c == '\n') ++saltos;
      // A line with nothing on it ends the paragraph, and the sentence.
      if (saltos == 2) cierra();
      continue;
    }
    if (espacio) {
      const bool cortada = saltos > 0 && n >= 2 && frase[n - 1] == '-' && frase[n - 2] != ' ';
      if (cortada) {
        --n;
      } else if (n < tam_frase) {
        frase[n++] = ' ';
      }
    }
    espacio = false;
    saltos = 0;
    if (n < tam_frase) frase[n++] = c;
  }
  cierra();
}

// The question: the last paragraph written since the last datum, result or
// clearing, its lines joined by one space, without the pad and the colon or
// equals sign it ends with.
std::string_view Registro::pregunta() {
  const std::string_view t(escrito_, largo_escrito_);
  // From the end, line by line, to the first line of nothing but spaces
  // above one with something else.
  std::size_t desde = 0;
  bool alguna = false;
  for (std::size_t hasta = t.size();;) {
    const std::size_t salto = hasta == 0 ? std::string_view::npos : t.rfind('\n', hasta - 1);
    const std::size_t comienzo = salto == std::string_view::npos ? 0 : salto + 1;
    const bool blanca = recorta(t.substr(comienzo, hasta - comienzo)).empty();
    if (blanca && alguna) {
      desde = hasta;
      break;
    }
    alguna = alguna || !blanca;
    if (salto == std::string_view::npos) break;
    hasta = salto;
  }
  // Joined in place: the result is never longer than the text.
  std::size_t n = 0;
  std::string_view resto = t.substr(desde);
  while (!resto.empty()) {
    const std::size_t salto = resto.find('\n');
    const std::string_view linea = recorta(resto.substr(0, salto));
    if (!linea.empty()) {
      if (n > 0) escrito_[n++] = ' ';
      std::memmove(escrito_ + n, linea.data(), linea.size());
      n += linea.size();
    }
    if (salto == std::string_view::npos) break;
    resto.remove_prefix(salto + 1);
  }
  std::string_view q(escrito_, n);
  q = recorta(q);
  if (!q.empty() && (q.back() == ':' || q.back() == '=')) q.remove_suffix(1);
  return recorta(q);
}

// --- Data, steps, results ---------------------------------------------------

Medida Registro::unidad_de(std::string_view variable) const {
  for (std::size_t k = 0; k < n_variables_; ++k) {
    const UnidadDeVariable& v = variables_[k];
    if (std::string_view(v.nombre, v.largo) == variable) return v.unidad;
  }
  return {};
}

void Registro::pon_unidad(std::string_view variable, const Medida& m) {
  if (variable.empty() || variable.size() > sizeof variables_[0].nombre) return;
  for (std::size_t k = 0; k < n_variables_; ++k) {
    UnidadDeVariable& v = variables_[k];
    if (std::string_view(v.nombre, v.largo) == variable) {
      v.unidad = m;
      return;
    }
  }
  if (n_variables_ == max_variables) return;
  UnidadDeVariable& v = variables_[n_variables_++];
  std::memcpy(v.nombre, variable.data(), variable.size());
  v.largo = variable.size();
  v.unidad = m;
}

void Registro::dato(const Dato& d) {
  guarda_paso_abierto();
  busca_referencias();
  Entrada e;
  e.tipo = Entrada::dato;
  e.pregunta = pregunta();
  e.variable = d.variable;
  e.texto = d.texto;
  e.entero = d.entero;
  e.numero = d.numero;
  e.real = d.real;
  e.cambia = d.cambia;
  e.unidad = d.entero ? Medida{true, {}} : d.unidad;
  guarda(e);
  largo_escrito_ = 0;
  pon_unidad(d.variable, e.unidad);
}

void Registro::paso(const puerta::Paso& p, const Medida& unidad) {
  guarda_paso_abierto();
  // The texts of the step's line are the number layer's until it returns.
  std::size_t n = 0;
  const auto copia = [&](std::string_view t) {
    const std::size_t k = std::min(t.size(), tam_paso - n);
    if (k > 0) std::memcpy(paso_ + n, t.data(), k);
    n += k;
    return std::string_view(paso_ + n - k, k);
  };
  abierto_e_ = Entrada{};
  abierto_e_.tipo = Entrada::paso;
  abierto_e_.clase = p.tipo;
  abierto_e_.nombre = copia(p.nombre);
  abierto_e_.formula = copia(p.formula);
  abierto_e_.valores = copia(p.valores);
  abierto_e_.unidad = unidad;
  paso_abierto_ = true;
  if (p.tipo == puerta::Paso::guarda) pon_unidad(abierto_e_.nombre, unidad);
}

void Registro::resultado_de_paso(std::string_view valor) {
  if (!paso_abierto_) return;
  abierto_e_.con_resultado = true;
  abierto_e_.cifras = valor;
  paso_abierto_ = false;
  guarda(abierto_e_);
}

void Registro::guarda_paso_abierto() {
  if (!paso_abierto_) return;
  paso_abierto_ = false;
  guarda(abierto_e_);
}

void Registro::resultado(const Resultado& r) {
  guarda_paso_abierto();
  busca_referencias();
  // The result's line: what the program wrote on it before the value (or
  // since the last datum or value), the digits, and the rest of its own
  // text.
  agrega_al_final(escrito_, largo_escrito_, tam_escrito, r.antes, 0);
  std::string_view antes(escrito_, largo_escrito_);
  if (const std::size_t salto = antes.rfind('\n'); salto != std::string_view::npos)
    antes.remove_prefix(salto + 1);
  char cifras[decimal::max_fijo];
  const std::string_view escrito(cifras, decimal::escribe_fijo(r.valor, cifras));
  const std::string_view despues = r.despues.substr(0, r.despues.find('\n'));
  std::size_t n = 0;
  for (const std::string_view t : {antes, escrito, despues}) {
    const std::size_t k = std::min(t.size(), tam_linea - n);
    if (k > 0) std::memmove(linea_ + n, t.data(), k);
    n += k;
  }
  Entrada e;
  e.tipo = Entrada::resultado;
  e.texto = recorta(std::string_view(linea_, n));
  e.escrito = escrito;
  e.valor = r.valor;
  e.simple = !r.variable.empty();
  e.variable = r.variable;
  e.unidad = r.variable.empty() ? r.unidad_paso : unidad_de(r.variable);
  guarda(e);
  largo_escrito_ = 0;
}

}  // namespace dialogo::detalle
