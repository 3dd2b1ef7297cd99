#include "aislamiento.h"

int main() {
  return dialogo::ejecuta_en_consola(aislamiento::programa);
}
