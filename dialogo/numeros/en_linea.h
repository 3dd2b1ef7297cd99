// How the hot paths are compiled: what is inlined at every formula and every
// write, what is kept out of line, which branches are rare. Used by both
// layers of the dialogue.
#pragma once

// Where a text's length and pad, or a formula's operands, must be known at
// the call: the compiler's own estimate gives up on them in a long
// calculation's body. The usual operands' paths are inlined at every
// formula, each with its own branch history; the rest is kept apart, out of
// the formulas' code.
#if defined(__GNUC__)
#define DIALOGO_EN_LINEA __attribute__((always_inline))
#define DIALOGO_APARTE __attribute__((noinline))
// What runs only when asked for, as the working does: out of line, laid
// apart from the formulas' code and compiled for size, one copy for each
// formula of the programs.
#define DIALOGO_DESARROLLO __attribute__((noinline, cold))
// The few functions that every step of the working goes through (a value's
// digits, the step's way to the output): compiled for speed, as what only
// cold code reaches would otherwise be compiled for size, with a division
// instruction for each division by ten and a call for each short copy,
// several times the time of the calculation itself.
#define DIALOGO_RAPIDO __attribute__((hot))
// A road seldom taken, beside a fast one: compiled for size.
#define DIALOGO_POCAS_VECES __attribute__((cold))
#define DIALOGO_RARO(x) __builtin_expect(!!(x), 0)
#else
#define DIALOGO_EN_LINEA
#define DIALOGO_APARTE
#define DIALOGO_DESARROLLO
#define DIALOGO_RAPIDO
#define DIALOGO_POCAS_VECES
#define DIALOGO_RARO(x) (x)
#endif
