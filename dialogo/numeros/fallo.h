// The arithmetic faults, and the one door out of the number layer: a fault
// ends the session, which only the dialogue above knows how to do. These
// are declared here and defined there (dialogo/fallo.cpp).
#pragma once

namespace dialogo {

enum class Fallo { dominio, denormal, division_cero, desbordamiento };

// Flushes standard output, writes "Floating point error: <name>." to the error
// stream and ends the session with status 1. Does not return.
[[noreturn]] void falla(Fallo fallo);

// The square root of a negative number: flushes standard output, writes
// "sqrt: DOMAIN error" to the error stream and ends the session with status
// 1. Does not return.
[[noreturn]] void falla_raiz_negativa();

}  // namespace dialogo
