#include "aterrizaje.h"

int main() {
  return dialogo::ejecuta_en_consola(aterrizaje::programa);
}
