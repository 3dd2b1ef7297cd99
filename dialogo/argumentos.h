// The command line shared by the three programs: GNU-style long options,
// handled before the dialogue starts, so that asking for help or giving a
// wrong argument never clears the screen or waits for input.
#pragma once

#include <functional>
#include <string_view>

namespace dialogo {

// What a program tells about itself in its help text.
struct Descripcion {
  // The program's name as typed at the shell; it names the program in every
  // text the options write.
  std::string_view nombre;
  // What the program computes and how its dialogue goes: whole lines, each
  // ending in "\n".
  std::string_view resumen;
};

// Interprets argv[1] to argv[argc - 1] in order, as GNU tools do, and returns
// the exit status:
// - "--help" writes the usage text to standard output, "--version" the
//   version and the licence; either ends the interpretation (status 0, or 1
//   if standard output refuses the text);
// - "--eco" turns on the echo of the answers read (Opciones::eco),
//   "--desarrollo" the working (Opciones::desarrollo);
// - a long option may be abbreviated to any prefix that names only it;
// - "--" ends the options; whatever follows it is an operand;
// - an unknown option, a value given to an option ("--eco=x") or, once all
//   options are read, an operand: one line naming it and a pointer to
//   "--help" on the error stream, nothing on standard output, status 2.
// With none of these, runs `programa` as a session on the standard streams
// and returns its status; with no arguments at all, exactly as if there were no
// command line.
[[nodiscard]] int ejecuta_con_argumentos(int argc, const char* const* argv,
                                         const Descripcion& descripcion,
                                         const std::function<void()>& programa);

}  // namespace dialogo
