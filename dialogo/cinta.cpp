/*
 * Stores entries as length-prefixed bytes in a fixed 64 KiB buffer, which is moved out whole when
 * the next entry would not fit. It goes to a temporary file or, where none can be opened, to a
 * heap block that grows. A reader walks the moved entries first and the fixed buffer last, which
 * is the order they were appended in. The fixed buffers are static, so every tape shares them and
 * only one can be in use at a time.
 */
#include "cinta.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "flujo.h"

namespace dialogo::detalle {

namespace {

// Each entry is its length, then its bytes. The tape is read back by the
// process that wrote it: the length goes in and comes out as the same
// four-byte value.
constexpr std::size_t cabecera = sizeof(std::uint32_t);

void pon_largo(char* p, std::size_t n) {
  const auto k = static_cast<std::uint32_t>(n);
  std::memcpy(p, &k, cabecera);
}

std::size_t largo(const char* p) {
  std::uint32_t k;
  std::memcpy(&k, p, cabecera);
  return k;
}

}  // namespace

Cinta::Cinta()
    : memoria_([] {
        static char bytes[tam_memoria];
        return bytes;
      }()),
      leida_([] {
        static char bytes[max_entrada];
        return bytes;
      }()) {}

Cinta::~Cinta() {
  if (archivo_ != nullptr) std::fclose(archivo_);
  std::free(extra_);
}

bool Cinta::al_archivo() {
  if (archivo_ == nullptr && !sin_archivo_) {
    archivo_ = abre_temporal();
    sin_archivo_ = archivo_ == nullptr;
  }
  // A failed opening is remembered, even through `vacia`, and is not tried again.
  if (sin_archivo_) {
    if (tam_extra_ - usados_extra_ < usados_) {
      // At least doubles, and takes the whole buffer even from nothing: with 0 allocated and 65000
      // used, max(0, 65000) gives 65000.
      const std::size_t tam = std::max(2 * tam_extra_, tam_extra_ + usados_);
      auto* const mas = static_cast<char*>(std::realloc(extra_, tam));
      if (mas == nullptr) return false;
      extra_ = mas;
      tam_extra_ = tam;
    }
    std::memcpy(extra_ + usados_extra_, memoria_, usados_);
    usados_extra_ += usados_;
    usados_ = 0;
    return true;
  }
  // A reader may have left the file anywhere.
  if (std::fseek(archivo_, 0, SEEK_END) != 0) return false;
  if (std::fwrite(memoria_, 1, usados_, archivo_) != usados_) return false;
  usados_ = 0;
  return true;
}

bool Cinta::agrega(std::string_view entrada) {
  const std::size_t n = std::min(entrada.size(), max_entrada);
  // Moved out before anything is written, so no entry is split between the two places; the
  // largest, 4 + 8192 bytes, fits an emptied buffer.
  if (usados_ + cabecera + n > tam_memoria && !al_archivo()) return false;
  pon_largo(memoria_ + usados_, n);
  std::memcpy(memoria_ + usados_ + cabecera, entrada.data(), n);
  usados_ += cabecera + n;
  return true;
}

void Cinta::vacia() {
  usados_ = 0;
  usados_extra_ = 0;
  if (archivo_ != nullptr) {
    std::fclose(archivo_);
    archivo_ = nullptr;
  }
}

Cinta::Lector::Lector(const Cinta& cinta)
    : cinta_(cinta), en_archivo_(cinta.archivo_ != nullptr), en_extra_(cinta.usados_extra_ > 0) {
  // The stream was last written to, so it must be flushed and repositioned before it can be read.
  if (en_archivo_ &&
      (std::fflush(cinta_.archivo_) != 0 || std::fseek(cinta_.archivo_, 0, SEEK_SET) != 0))
    fallo_ = true;
}

bool Cinta::Lector::siguiente(std::string_view& entrada) {
  if (fallo_) return false;
  if (en_archivo_) {
    char c[cabecera];
    const std::size_t k = std::fread(c, 1, cabecera, cinta_.archivo_);
    if (k == cabecera) {
      const std::size_t n = largo(c);
      // The length is checked first because `leida_` holds only `max_entrada` bytes.
      if (n > max_entrada || std::fread(cinta_.leida_, 1, n, cinta_.archivo_) != n) {
        fallo_ = true;
        return false;
      }
      entrada = std::string_view(cinta_.leida_, n);
      return true;
    }
    // Zero bytes without an error is the end; one to three are a header cut short.
    if (k != 0 || std::ferror(cinta_.archivo_) != 0) {
      fallo_ = true;
      return false;
    }
    // The file is read; what memory holds follows.
    en_archivo_ = false;
  }
  if (en_extra_) {
    if (pos_extra_ + cabecera <= cinta_.usados_extra_) {
      const std::size_t n = largo(cinta_.extra_ + pos_extra_);
      entrada = std::string_view(cinta_.extra_ + pos_extra_ + cabecera, n);
      pos_extra_ += cabecera + n;
      return true;
    }
    en_extra_ = false;
  }
  if (pos_ + cabecera > cinta_.usados_) return false;
  const std::size_t n = largo(cinta_.memoria_ + pos_);
  entrada = std::string_view(cinta_.memoria_ + pos_ + cabecera, n);
  pos_ += cabecera + n;
  return true;
}

}  // namespace dialogo::detalle
