// Runs a piece of dialogue in process, on a given input, and keeps what it wrote.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dialogo.h"
#include "flujo_memoria.h"

struct Resultado {
  int estado;
  std::string salida;
  std::string errores;
};

inline Resultado corre(std::string_view entrada, const std::function<void()>& dialogo,
                       std::size_t trozo = 65536, std::size_t limite = std::string::npos) {
  Resultado r{0, {}, {}};
  dialogo::FuenteMemoria fuente(entrada, trozo);
  dialogo::DestinoMemoria salida(r.salida, limite);
  dialogo::DestinoMemoria errores(r.errores);
  r.estado = dialogo::ejecuta(dialogo, fuente, salida, errores);
  return r;
}

inline const std::string no_valido = "Valor no válido: escriba un número.\n";

// The notice of an invalid entry, `veces` times.
inline std::string avisos(int veces) {
  std::string r;
  for (int k = 0; k < veces; ++k)
    r += no_valido;
  return r;
}

// Both streams into one record, each write tagged [1] or [2], to see the
// order in which they reach the user.
class Intercalado final : public dialogo::Destino {
 public:
  Intercalado(std::string& registro, char marca) : registro_(registro), marca_(marca) {}
  dialogo::Intento escribe(const char* datos, std::size_t n) override {
    registro_ += '[';
    registro_ += marca_;
    registro_ += ']';
    registro_.append(datos, n);
    return {dialogo::Intento::hecho, n};
  }

 private:
  std::string& registro_;
  char marca_;
};

// A terminal screen: what reaches it, how it is cleared, whether it echoes.
class Pantalla final : public dialogo::Destino {
 public:
  Pantalla(std::string& texto, dialogo::Borrado borrado) : texto_(texto), borrado_(borrado) {}
  dialogo::Intento escribe(const char* datos, std::size_t n) override {
    texto_.append(datos, n);
    return {dialogo::Intento::hecho, n};
  }
  bool es_terminal() const override { return true; }
  dialogo::Borrado borrado() const override { return borrado_; }
  dialogo::Intento borra() override {
    texto_ += "<borrada>";
    return {dialogo::Intento::hecho, 0};
  }

 private:
  std::string& texto_;
  dialogo::Borrado borrado_;
};

class Teclado final : public dialogo::Fuente {
 public:
  explicit Teclado(std::string_view datos) : memoria_(datos) {}
  dialogo::Intento lee(char* destino, std::size_t n) override { return memoria_.lee(destino, n); }
  bool es_terminal() const override { return true; }

 private:
  dialogo::FuenteMemoria memoria_;
};

inline std::string corre_intercalado(std::string_view entrada,
                                     const std::function<void()>& dialogo) {
  std::string registro;
  dialogo::FuenteMemoria fuente(entrada);
  Intercalado salida(registro, '1');
  Intercalado errores(registro, '2');
  static_cast<void>(dialogo::ejecuta(dialogo, fuente, salida, errores));
  return registro;
}
