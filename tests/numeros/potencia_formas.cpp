// Compiled, never run: the forms of the power function that must compile and
// those that must not. One CASO_ definition picks the form.
#include "numeros/evaluacion.h"

void formas(const dialogo::Real& x);

void formas(const dialogo::Real& x) {
  using dialogo::diez;
  using dialogo::exponente;
  using dialogo::potencia;
#if defined(CASO_VALIDAS)
  static_cast<void>(potencia(x, exponente<2>));
  static_cast<void>(potencia(x * 2.0, exponente<3>));
  static_cast<void>(potencia(diez, exponente<-7>));
#elif defined(CASO_EXPONENTE_REAL)
  static_cast<void>(potencia(x, 2.0));
#elif defined(CASO_CUARTA)
  static_cast<void>(potencia(x, exponente<4>));
#elif defined(CASO_DIEZ_AL_CUADRADO)
  static_cast<void>(potencia(diez, exponente<2>));
#elif defined(CASO_BASE_DIEZ_REAL)
  static_cast<void>(potencia(10.0, exponente<-7>));
#else
#error "no CASO_ defined"
#endif
}
