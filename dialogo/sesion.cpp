/*
 * Runs one session from start to end, passing each event in it to the outputs that listen for it
 * and then, where it writes or clears, to the console. ejecuta builds the console and the outputs
 * asked for, joins them in a Sesion, publishes it in sesion_actual and calls the program. A
 * calculation has to be announced before its data and steps, because units come from the table of
 * the last one announced. An ending arrives as a Fin exception, after which cierra lets the
 * outputs finish before the console.
 */
#include "sesion.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <utility>

#include "codificacion.h"
#include "desarrollo_en_consola.h"
#include "memoria.h"
#include "numeros/decimal.h"
#include "registro.h"
#include "registro_json.h"

namespace dialogo {

namespace detalle {

Sesion* sesion_actual = nullptr;

Sesion::Sesion(Consola& consola, Oyente* const* oyentes, std::size_t n)
    : consola_(consola), corchetes_([] {
        // One static block serves every session, which works because sessions do not nest. The
        // lengths belong to the object and start at zero, so text left by an earlier session is
        // not read.
        static char bytes[max_corchetes * tam_corchetes];
        return bytes;
      }()) {
  for (std::size_t k = 0; k < n && k < max_oyentes; ++k) {
    const unsigned oye = oyentes[k]->oye();
    // Each output is asked once for its mask of events and joins a list for each bit set. Lists
    // keep the order of `oyentes`, which is therefore the order of hearing.
    for (const auto& [suceso, lista] : {std::pair<unsigned, Oyentes*>{textos, &textos_},
                                        {limpias, &limpias_},
                                        {datos, &datos_},
                                        {datos_cambiados, &datos_cambiados_},
                                        {pasos, &pasos_},
                                        {resultados, &resultados_},
                                        {calculos, &calculos_},
                                        {fin_de_sesion, &fines_}}) {
      if ((oye & suceso) != 0) lista->o[lista->n++] = oyentes[k];
    }
  }
}

// The slow road of texto(), taken when cabe refuses the direct copy; the listeners are told only
// here.
void Sesion::texto_por_partes(std::string_view texto, std::size_t relleno) {
  for (std::size_t k = 0; k < textos_.n; ++k)
    textos_.o[k]->texto(texto, relleno);
  consola_.escribe(texto);
  consola_.escribe_espacios(relleno);
}

void Sesion::resultado(std::string_view antes, std::string_view despues, int relleno, double x,
                       std::string_view variable) {
  const std::size_t k = relleno > 0 ? static_cast<std::size_t>(relleno) : 0;
  if (resultados_.n > 0) {
    // The unit is that of the last step taken, so the step that computes x must come just before
    // its result.
    const Resultado r{antes, despues, x, variable, unidad_paso_};
    for (std::size_t i = 0; i < resultados_.n; ++i)
      resultados_.o[i]->resultado(r);
  }
  consola_.escribe(antes);
  // The digits go straight into the console's buffer: room for the longest is reserved first, then
  // only the length written is counted.
  consola_.agrega(decimal::escribe_fijo(x, consola_.reserva(decimal::max_fijo)));
  consola_.escribe(despues);
  consola_.escribe_espacios(k);
}

void Sesion::limpia() {
  for (std::size_t k = 0; k < limpias_.n; ++k)
    limpias_.o[k]->limpia();
  consola_.limpia();
}

void Sesion::reparte_dato(Dato d) {
  // With an empty formula, only table lines that name no formula can match. Whole numbers keep the
  // unit they came with.
  if (!d.entero) d.unidad = unidad_de(d.variable, {}, d.recuerdo);
  for (std::size_t k = 0; k < datos_.n; ++k)
    datos_.o[k]->dato(d);
  if (d.cambia) {
    for (std::size_t k = 0; k < datos_cambiados_.n; ++k)
      datos_cambiados_.o[k]->dato(d);
  }
}

// Calculations are told apart by address, so one that runs again gets its old number back and the
// words kept under it still serve. Number 0 means that no word is read or kept.
void Sesion::calculo(const Calculo& c) {
  calculo_ = &c;
  numero_calculo_ = 0;
  for (std::size_t k = 0; k < n_vistos_; ++k)
    if (vistos_[k] == &c) numero_calculo_ = static_cast<std::uint32_t>(k + 1);
  if (numero_calculo_ == 0 && n_vistos_ < std::size(vistos_)) {
    vistos_[n_vistos_++] = &c;
    numero_calculo_ = static_cast<std::uint32_t>(n_vistos_);
  }
  for (std::size_t k = 0; k < calculos_.n; ++k)
    calculos_.o[k]->calculo(c);
}

void Sesion::fin_de_calculo() {
  for (std::size_t k = 0; k < calculos_.n; ++k)
    calculos_.o[k]->fin_de_calculo();
}

void Sesion::falla(std::string_view mensaje) {
  consola_.falla(mensaje);
}

int Sesion::cierra(int estado) {
  // What the outputs write at the end may itself fail, which ends the
  // session again, now with status 1; the outputs after it still end.
  for (std::size_t k = 0; k < fines_.n; ++k) {
    try {
      fines_.o[k]->fin(estado, consola_.falla_final());
    } catch (const Fin& fin) {
      // The outputs still to come hear this new status, not the first one.
      estado = fin.estado;
    }
  }
  return consola_.cierra(estado);
}

namespace {
constexpr std::size_t ninguna = static_cast<std::size_t>(-1);

std::size_t linea_de_unidad(const Unidades& tabla, std::string_view calculo,
                            std::string_view variable, std::string_view formula) {
  // The best line so far: for this formula, for this calculation.
  std::size_t mejor = ninguna;
  int puntos = -1;
  for (std::size_t k = 0; k < tabla.n; ++k) {
    const Unidad& u = tabla.lineas[k];
    if (u.variable != variable) continue;
    if (!u.calculo.empty() && u.calculo != calculo) continue;
    if (!u.formula.empty() && u.formula != formula) continue;
    // A formula weighs more than a calculation: both score 3, formula alone 2, calculation alone
    // 1, neither 0. Starting from -1 lets a general line win, and on a tie the earlier line stays.
    const int p = (u.formula.empty() ? 0 : 2) + (u.calculo.empty() ? 0 : 1);
    if (p > puntos) {
      puntos = p;
      mejor = k;
    }
  }
  return mejor;
}

Medida medida(const Unidades& tabla, std::size_t k) {
  if (k == ninguna) return {};
  return {true, tabla.lineas[k].unidad};
}
}  // namespace

Medida Sesion::busca_unidad(std::string_view variable, std::string_view formula,
                            std::uint64_t* recuerdo) {
  if (calculo_ == nullptr) return {};
  // `ninguna` is the largest size_t, so the test below turns it into sin_linea, as it does any
  // index from 4094 on.
  const std::size_t k = linea_de_unidad(*calculo_->unidades, calculo_->id, variable, formula);
  // No line, or one past what a word holds.
  const std::uint64_t linea = k < sin_linea - 1 ? k + 1 : sin_linea;
  // The bound keeps k within 0 to 127. Length 0 means not made yet, and stays so for a unit that
  // is empty or over 29 bytes. For "kV" the text is " [kV]", length 5.
  if (linea <= max_corchetes && largo_corchetes_[k] == 0) {
    const std::string_view u = calculo_->unidades->lineas[k].unidad;
    if (!u.empty() && u.size() + 3 <= tam_corchetes) {
      char* p = corchetes_ + k * tam_corchetes;
      *p++ = ' ';
      *p++ = '[';
      std::memcpy(p, u.data(), u.size());
      p[u.size()] = ']';
      largo_corchetes_[k] = static_cast<unsigned char>(u.size() + 3);
    }
  }
  // The shift drops the oldest of the four entries. Calculation 3 with table index 4 adds 0x3005;
  // with no line it adds 0x3FFF, so an absence is remembered too.
  if (recuerdo != nullptr && numero_calculo_ != 0)
    *recuerdo = (*recuerdo << 16) | (std::uint64_t{numero_calculo_} << 12) | linea;
  return k == ninguna ? Medida{} : medida(linea);
}

// When the exception that ends a session cannot be thrown for want of
// memory, the session still ends as it was ending: with its output written
// and its status.
[[noreturn]] void termina_sin_excepcion() {
  Sesion* const s = sesion_actual;
  // A pending status of 0 or more means the session was already ending. _Exit runs no destructors,
  // so cierra must write everything out first.
  if (s != nullptr && s->consola().fin_pendiente() >= 0)
    std::_Exit(s->consola().cierra(s->consola().fin_pendiente()));
  std::abort();
}

void empieza_calculo(const Calculo& c) {
  sesion().calculo(c);
}

void termina_calculo() {
  sesion().fin_de_calculo();
}

}  // namespace detalle

Medida busca_unidad(const Unidades& tabla, std::string_view calculo, std::string_view variable,
                    std::string_view formula) {
  return detalle::medida(tabla, detalle::linea_de_unidad(tabla, calculo, variable, formula));
}

namespace {

// The dialogue's destination when the record takes standard output: the
// dialogue still runs, and goes nowhere.
class Nada final : public Destino {
 public:
  // Claims all n bytes as written, so the console goes on as after a good write.
  [[nodiscard]] Intento escribe(const char*, std::size_t n) override { return {Intento::hecho, n}; }
};

}  // namespace

int ejecuta(const std::function<void()>& programa, Fuente& entrada, Destino& salida,
            Destino& errores, const Opciones& opciones) {
  Nada nada;
  const bool registro_en_la_salida = opciones.registro_en_la_salida;
  // If both ask for standard output the record takes it, and the report falls back to
  // `opciones.memoria`, if there is one.
  const bool memoria_en_la_salida = opciones.memoria_en_la_salida && !registro_en_la_salida;
  const bool en_la_salida = registro_en_la_salida || memoria_en_la_salida;
  Destino* const registro = registro_en_la_salida ? &salida : opciones.registro;
  Destino* const memoria = memoria_en_la_salida ? &salida : opciones.memoria;
  detalle::FuenteDecodificada texto(entrada);
  detalle::Consola consola(texto, en_la_salida ? nada : salida, errores, opciones.programa,
                           opciones.eco, en_la_salida);
  // The outputs the options ask for, besides the dialogue; on standard
  // output the record or the report stands alone.
  detalle::Oyente* oyentes[detalle::Sesion::max_oyentes];
  // At most three are added, exactly max_oyentes: the working, the record and the closing of the
  // report. The optionals hold them in place and, declared before the session, outlive it.
  std::size_t n = 0;
  std::optional<detalle::DesarrolloEnConsola> desarrollo;
  if (opciones.desarrollo && !en_la_salida) oyentes[n++] = &desarrollo.emplace(consola);
  std::optional<detalle::Memoria> informe;
  std::optional<detalle::CierreDeMemoria> cierre;
  std::optional<detalle::RegistroJson> json;
  std::optional<detalle::Registro> r;
  if (registro != nullptr || memoria != nullptr) {
    // The report first: a record that fails to be written at the end
    // leaves it its last calculation.
    detalle::Representacion* representaciones[detalle::Registro::max_representaciones];
    std::size_t k = 0;
    if (memoria != nullptr)
      representaciones[k++] =
          &informe.emplace(consola, *memoria, memoria_en_la_salida ? std::string_view() : opciones.ruta_memoria,
                           opciones.programa, opciones.titulo);
    if (registro != nullptr)
      representaciones[k++] = &json.emplace(
          consola, *registro, registro_en_la_salida ? std::string_view() : opciones.ruta_registro);
    oyentes[n++] = &r.emplace(consola, opciones.programa, representaciones, k);
    // The report is closed after the record has handed it everything.
    if (informe) oyentes[n++] = &cierre.emplace(*informe);
    // The record sees each text.
    consola.sin_atajo(true);
  }
  detalle::Sesion s(consola, oyentes, n);
  detalle::sesion_actual = &s;
  const puerta::Instalado puerta_previa =
      puerta::instala({&detalle::manejador_de_la_sesion(), n > 0});
  const std::terminate_handler previo = std::set_terminate(detalle::termina_sin_excepcion);
  int estado = 0;
  try {
    programa();
  } catch (const Fin& fin) {
    estado = fin.estado;
  }
  // Closing comes before the handlers are put back, since an output's last write can still end the
  // session.
  estado = s.cierra(estado);
  puerta::instala(puerta_previa);
  std::set_terminate(previo);
  detalle::sesion_actual = nullptr;
  return estado;
}

}  // namespace dialogo
