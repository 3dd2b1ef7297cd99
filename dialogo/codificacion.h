// The encoding of an answers file, told by its byte-order mark. Windows
// editors save text with one: Notepad as UTF-8 with a mark, PowerShell 5.1's
// redirections as UTF-16 little-endian with a mark. Internal to the dialogue
// module.
#pragma once

#include <cstddef>

#include "flujo.h"

namespace dialogo::detalle {

// `origen` as the reader wants it: a UTF-8 mark at the very start of the
// input is dropped; a UTF-16 mark (either byte order) at the very start
// means the whole input is UTF-16, handed on as UTF-8, so that an answer
// reads and echoes as the same characters would in a UTF-8 file. Unpaired
// surrogates and a final odd byte become U+FFFD. Without a mark, the bytes
// pass unchanged. Reads again before the first bytes are handed on only
// while those read so far could still begin a mark.
class FuenteDecodificada final : public Fuente {
 public:
  explicit FuenteDecodificada(Fuente& origen);
  [[nodiscard]] Intento lee(char* destino, std::size_t n) override;
  [[nodiscard]] Intento espera() override { return origen_.espera(); }
  [[nodiscard]] bool es_terminal() const override { return origen_.es_terminal(); }

 private:
  enum class Modo { por_ver, directo, utf16le, utf16be };

  // Reads more bytes after those kept raw: `hecho` when some came or the
  // input ended, otherwise what the source said.
  [[nodiscard]] Intento lee_crudo();
  [[nodiscard]] Intento decide();
  [[nodiscard]] Intento lee_utf16(char* destino, std::size_t n);
  // The next code unit at `i` of the raw bytes.
  [[nodiscard]] unsigned unidad(std::size_t i) const;
  void pon_punto(unsigned punto);

  Fuente& origen_;
  Modo modo_ = Modo::por_ver;
  bool agotada_ = false;
  // The bytes read to tell the mark, handed on first without one; then, in
  // UTF-16, the bytes not yet converted.
  unsigned char* const crudo_;
  std::size_t n_crudo_ = 0;
  std::size_t desde_ = 0;
  // A converted character that did not fit where it was asked for.
  char resto_[4] = {};
  std::size_t desde_resto_ = 0;
  std::size_t n_resto_ = 0;
};

}  // namespace dialogo::detalle
