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
// What runs only when asked for, as the working does: out of line, apart
// from the formulas' code. Not marked cold: what only cold code reaches is
// compiled for size, and the working's digits would take a division
// instruction for each division by ten, its short copies a call each,
// several times the time of the calculation itself.
#define DIALOGO_DESARROLLO __attribute__((noinline))
#define DIALOGO_RARO(x) __builtin_expect(!!(x), 0)
#else
#define DIALOGO_EN_LINEA
#define DIALOGO_APARTE
#define DIALOGO_DESARROLLO
#define DIALOGO_RARO(x) (x)
#endif
