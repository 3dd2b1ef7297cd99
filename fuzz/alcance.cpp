// How far the fuzz target's checks get on each input file, run once each as
// the fuzzer runs it: the complete steps of the working that the check of the
// session with the working went through, none where the session ends before
// any calculation's result. Ends with status 1 if some file reaches none: a
// worked example's seed must reach its calculations.
//
//   alcance_<target> FILE...
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "arnes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n);

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s ARCHIVO...\n", argv[0]);
    return 2;
  }
  int llegan = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream archivo(argv[i], std::ios::binary);
    if (!archivo) {
      std::fprintf(stderr, "alcance: no se puede leer %s\n", argv[i]);
      return 2;
    }
    const std::string datos{std::istreambuf_iterator<char>(archivo), {}};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(datos.data()), datos.size());
    std::printf("%6ld pasos  %s\n", arnes::pasos_comprobados, argv[i]);
    if (arnes::pasos_comprobados > 0) ++llegan;
  }
  std::printf("llegan al resultado de un cálculo: %d de %d\n", llegan, argc - 1);
  return llegan == argc - 1 ? 0 : 1;
}
