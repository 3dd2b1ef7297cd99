// The working of the numeric rule: each formula's line drawn from its
// pieces over its operands, the texts of a formula that do not change kept
// from one time it is taken to the next, and the steps that store no formula.
#include "evaluacion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "campos.h"
#include "desarrollo.h"
#include "en_linea.h"
#include "puerta.h"

namespace dialogo::desarrollo {

namespace {

// The texts of the pieces, by piece.
constexpr std::string_view textos[] = {
    {},   mas,    menos,       por,           entre,
    abre, cierra, al_cuadrado, al_cubo,       diez_a_la_menos_siete,
    raiz, techo,  mayor,       mayor_o_igual,
};
static_assert(std::size(textos) == operando);

}  // namespace

DIALOGO_RAPIDO void Linea::pon_formula(const char* piezas, const Operando* operandos, Lectura m) {
  std::size_t k = 0;
  pon_formula(piezas, operandos, m, nullptr, k);
}

DIALOGO_RAPIDO void Linea::pon_formula(const char* piezas, const Operando* operandos, Lectura m,
                                       std::size_t* cortes, std::size_t& k) {
  for (; *piezas != fin; ++piezas) {
    if (*piezas != operando) {
      pon(textos[static_cast<unsigned char>(*piezas)]);
      continue;
    }
    const Operando& o = *operandos++;
    switch (o.clase) {
      case Operando::simple: {
        const Real& r = *static_cast<const Real*>(o.donde);
        if (m == Lectura::formula) {
          pon(r.nombre());
        } else if (cortes != nullptr) {
          cortes[k++] = n_;
        } else {
          pon_valor(r.simple());
        }
        break;
      }
      case Operando::entero: {
        const Entero& n = *static_cast<const Entero*>(o.donde);
        if (m == Lectura::formula) {
          pon(n.nombre());
        } else if (cortes != nullptr) {
          cortes[k++] = n_;
        } else {
          pon_valor(static_cast<std::int16_t>(n));
        }
        break;
      }
      case Operando::constante:
        pon_valor(*static_cast<const double*>(o.donde));
        break;
    }
  }
}

namespace {

// The texts of a step that are the same each time it is taken: its formula
// with names, and the formula with values around the places of its run
// variables, constants and all. Found by the formula's pieces, the name it
// stores into, and each operand: a run variable by its name, a constant by
// its bits. Only the run variables' values are written anew.
class Plantilla {
 public:
  // Room for the formulas of the programs, with room to spare; a larger one
  // is rendered anew each time.
  static constexpr std::size_t max_operandos = 20;
  static constexpr std::size_t tam_texto = 320;

  struct Clave {
    const char* piezas = nullptr;
    std::string_view nombre;
    std::size_t n = 0;
    // Of each operand: its class, and a run variable's name, or a
    // constant's bits.
    Operando::Clase clases[max_operandos] = {};
    const char* nombres[max_operandos] = {};
    std::uint64_t largos_o_bits[max_operandos] = {};
  };

  // Where the steps of `piezas` into `nombre` are looked for first: all the
  // steps of one formula into one name are found from the same place, and
  // told apart by their operands.
  DIALOGO_EN_LINEA static std::uint64_t hash(std::string_view nombre, const char* piezas) {
    const std::uint64_t a = reinterpret_cast<std::uintptr_t>(piezas);
    const std::uint64_t b = reinterpret_cast<std::uintptr_t>(nombre.data());
    return ((a * 0x9E3779B97F4A7C15U) ^ b) * 0x9E3779B97F4A7C15U;
  }

  // The name or the bits by which an operand is known.
  DIALOGO_EN_LINEA static void distintivo(const Operando& o, const char*& nombre,
                                          std::uint64_t& x) {
    switch (o.clase) {
      case Operando::simple: {
        const std::string_view v = static_cast<const Real*>(o.donde)->nombre();
        nombre = v.data();
        x = v.size();
        return;
      }
      case Operando::entero: {
        const std::string_view v = static_cast<const Entero*>(o.donde)->nombre();
        nombre = v.data();
        x = v.size();
        return;
      }
      case Operando::constante:
        nombre = nullptr;
        x = campos::bits(*static_cast<const double*>(o.donde));
        return;
    }
  }

  // Whether the step is this entry's, operand by operand as they come.
  DIALOGO_RAPIDO bool es(std::string_view nombre, const char* piezas, const Operando* operandos,
                         std::size_t n) const {
    if (clave_.piezas != piezas || clave_.nombre.data() != nombre.data() ||
        clave_.nombre.size() != nombre.size() || clave_.n != n)
      return false;
    for (std::size_t k = 0; k < n; ++k) {
      const char* v = nullptr;
      std::uint64_t x = 0;
      distintivo(operandos[k], v, x);
      if (operandos[k].clase != clave_.clases[k] || v != clave_.nombres[k] ||
          x != clave_.largos_o_bits[k])
        return false;
    }
    return true;
  }

  // Renders the step's texts and keeps its key; false where they do not
  // fit.
  bool rellena(std::string_view nombre, const char* piezas, const Operando* operandos,
               std::size_t n) {
    if (n > max_operandos) return false;
    Clave c;
    c.piezas = piezas;
    c.nombre = nombre;
    c.n = n;
    for (std::size_t k = 0; k < n; ++k) {
      c.clases[k] = operandos[k].clase;
      distintivo(operandos[k], c.nombres[k], c.largos_o_bits[k]);
    }
    Linea f;
    if (!nombre.empty()) {
      f.pon(nombre);
      f.pon(igual);
    }
    f.pon_formula(piezas, operandos, Lectura::formula);
    f.pon(igual);
    Linea v;
    std::size_t cortes[max_operandos];
    std::size_t k = 0;
    v.pon_formula(piezas, operandos, Lectura::valores, cortes, k);
    if (f.texto().size() + v.texto().size() > tam_texto) return false;
    clave_ = c;
    recuerdo_ = 0;
    largo_formula_ = static_cast<std::uint16_t>(f.texto().size());
    largo_valores_ = static_cast<std::uint16_t>(v.texto().size());
    std::memcpy(texto_, f.texto().data(), largo_formula_);
    std::memcpy(texto_ + largo_formula_, v.texto().data(), largo_valores_);
    for (std::size_t j = 0; j < k; ++j)
      cortes_[j] = static_cast<std::uint16_t>(cortes[j]);
    return true;
  }

  // The line up to its values, with the run variables' values of now.
  DIALOGO_RAPIDO void pon(Linea& l, const Operando* operandos) const {
    l.pon(std::string_view(texto_, largo_formula_));
    const char* const valores = texto_ + largo_formula_;
    std::size_t desde = 0;
    std::size_t corte = 0;
    for (std::size_t k = 0; k < clave_.n; ++k) {
      const Operando& o = operandos[k];
      if (o.clase == Operando::constante) continue;
      l.pon(std::string_view(valores + desde, cortes_[corte] - desde));
      desde = cortes_[corte++];
      if (o.clase == Operando::simple) {
        l.pon_valor(static_cast<const Real*>(o.donde)->simple());
      } else {
        l.pon_valor(static_cast<std::int16_t>(*static_cast<const Entero*>(o.donde)));
      }
    }
    l.pon(std::string_view(valores + desde, largo_valores_ - desde));
  }

  // Where the formula's texts end, its " = " included: the values follow.
  [[nodiscard]] std::size_t fin_formula() const { return largo_formula_; }
  // The handler's word for this step, which lasts as long as the entry.
  [[nodiscard]] std::uint64_t* recuerdo() const { return &recuerdo_; }

 private:
  Clave clave_;
  mutable std::uint64_t recuerdo_ = 0;
  std::uint16_t largo_formula_ = 0;
  std::uint16_t largo_valores_ = 0;
  // Where each run variable's value goes in the values, in their order.
  std::uint16_t cortes_[max_operandos] = {};
  // The formula with names, then the values around the run variables.
  char texto_[tam_texto] = {};
};

// Room for every formula of a program, kept in the order they are first
// taken, so that a session touches the memory of those it takes and no
// more, and found by their key's hash in a table of places twice as large
// (the next free place after the hash's own). Should a session take more,
// the room is emptied and filled again. All zeros to begin with, so that
// nothing is set up at start-up and a session without the working touches
// none of it.
constexpr std::size_t max_plantillas = 128;
constexpr int bits_lugares = 8;
Plantilla plantillas[max_plantillas];
// Each place: the number of its formula, from 1; 0 for a free place.
std::uint8_t lugares[std::size_t{1} << bits_lugares];
std::size_t n_plantillas = 0;
static_assert(max_plantillas < (std::size_t{1} << bits_lugares) && max_plantillas <= 255);

DIALOGO_RAPIDO const Plantilla* busca(std::string_view nombre, const char* piezas,
                                      const Operando* operandos, std::size_t n) {
  constexpr std::size_t mascara = (std::size_t{1} << bits_lugares) - 1;
  const std::uint64_t h = Plantilla::hash(nombre, piezas);
  std::size_t i = h >> (64 - bits_lugares);
  for (; lugares[i] != 0; i = (i + 1) & mascara) {
    const Plantilla& t = plantillas[lugares[i] - 1];
    if (t.es(nombre, piezas, operandos, n)) return &t;
  }
  if (n_plantillas == max_plantillas) {
    std::memset(lugares, 0, sizeof lugares);
    n_plantillas = 0;
    i = h >> (64 - bits_lugares);
  }
  Plantilla& t = plantillas[n_plantillas];
  if (!t.rellena(nombre, piezas, operandos, n)) return nullptr;
  lugares[i] = static_cast<std::uint8_t>(++n_plantillas);
  return &t;
}

// The step of `linea`, whose formula's texts end at `fin_formula` (its
// " = " included): the parts are cut from the line, as much of each as the
// line holds.
DIALOGO_EN_LINEA inline puerta::Paso partes(puerta::Paso::Tipo tipo, std::string_view linea,
                                   std::size_t largo_nombre, std::size_t fin_formula,
                                   std::uint64_t* recuerdo) {
  const std::size_t inicio_formula = largo_nombre > 0 ? largo_nombre + igual.size() : 0;
  if (DIALOGO_RARO(fin_formula > linea.size() || inicio_formula + igual.size() > fin_formula)) {
    // A line cut short: as much of each part as it holds.
    const auto trozo = [&](std::size_t desde, std::size_t hasta) {
      desde = desde < linea.size() ? desde : linea.size();
      hasta = hasta < linea.size() ? hasta : linea.size();
      return desde < hasta ? linea.substr(desde, hasta - desde) : std::string_view();
    };
    return {tipo,
            linea,
            trozo(0, largo_nombre),
            trozo(inicio_formula, fin_formula - igual.size()),
            trozo(fin_formula, linea.size()),
            recuerdo};
  }
  const char* const p = linea.data();
  return {tipo,
          linea,
          {p, largo_nombre},
          {p + inicio_formula, fin_formula - igual.size() - inicio_formula},
          {p + fin_formula, linea.size() - fin_formula},
          recuerdo};
}

}  // namespace

DIALOGO_RAPIDO void anuncia_paso(puerta::Paso::Tipo tipo, std::string_view nombre,
                                 const char* piezas, const Operando* operandos, std::size_t n) {
  Linea l;
  if (const Plantilla* t = busca(nombre, piezas, operandos, n)) {
    t->pon(l, operandos);
    puerta::paso(partes(tipo, l.texto(), nombre.size(), t->fin_formula(), t->recuerdo()));
    return;
  }
  if (!nombre.empty()) {
    l.pon(nombre);
    l.pon(igual);
  }
  l.pon_formula(piezas, operandos, Lectura::formula);
  l.pon(igual);
  const std::size_t fin_formula = l.texto().size();
  l.pon_formula(piezas, operandos, Lectura::valores);
  puerta::paso(partes(tipo, l.texto(), nombre.size(), fin_formula, nullptr));
}

}  // namespace dialogo::desarrollo

namespace dialogo {

// The steps that store no formula: "me = 16925778", "k = R = 10".
Real& Real::guarda_constante_con_desarrollo(Extendido x) {
  desarrollo::Linea l;
  l.pon(nombre_);
  puerta::paso({puerta::Paso::guarda, l.texto(), l.texto(), {}, {}, &recuerdo_});
  guarda(x);
  anuncia_resultado();
  return *this;
}

Real& Real::copia_con_desarrollo(const Real& otro) {
  desarrollo::Linea l;
  l.pon(nombre_);
  l.pon(desarrollo::igual);
  l.pon(otro.nombre_);
  const std::string_view linea = l.texto();
  const std::size_t largo = std::min(nombre_.size(), linea.size());
  const std::size_t otro_desde = std::min(largo + desarrollo::igual.size(), linea.size());
  puerta::paso(
      {puerta::Paso::guarda, linea, linea.substr(0, largo), linea.substr(otro_desde), {}, nullptr});
  static_cast<void>(otro.valor());
  v_ = otro.v_;
  anuncia_resultado();
  return *this;
}

void detalle::anuncia_escrito_resultado(double x) {
  char cifras[desarrollo::max_corto];
  puerta::resultado(std::string_view(cifras, desarrollo::escribe_corto(x, cifras)));
}

void Real::anuncia_resultado() const {
  char cifras[desarrollo::max_corto];
  puerta::resultado(std::string_view(cifras, desarrollo::escribe_corto(v_, cifras)));
}

}  // namespace dialogo
