#include "barraje.h"

int main() {
  return dialogo::ejecuta_en_consola(barraje::programa);
}
