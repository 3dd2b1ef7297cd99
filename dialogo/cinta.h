// The tape a calculation's record is taken on: entries appended in order and
// read back in order, as often as a rendering needs. Kept in memory up to a
// bound and past it in a temporary file (flujo.h), so that a calculation of
// any length (a choice asked again a million times, thirty thousand
// readings) costs bounded memory; where the platform has no such file, in
// memory that grows. Internal to the dialogue module.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace dialogo::detalle {

class Cinta {
 public:
  // The longest entry kept whole; a longer one is cut to it.
  static constexpr std::size_t max_entrada = 8192;

  Cinta();
  Cinta(const Cinta&) = delete;
  Cinta& operator=(const Cinta&) = delete;
  ~Cinta();

  // Appends `entrada`. False if it could not be kept: the memory was full
  // and no temporary file could take it.
  [[nodiscard]] bool agrega(std::string_view entrada);
  // Forgets every entry.
  void vacia();

  // The entries from the first, one at a time. Only one reader at a time,
  // and no entry appended while it reads.
  class Lector {
   public:
    explicit Lector(const Cinta& cinta);
    // The next entry, valid until the next call; false at the end, or where
    // the temporary file fails to give it back (`fallo`).
    [[nodiscard]] bool siguiente(std::string_view& entrada);
    [[nodiscard]] bool fallo() const { return fallo_; }

   private:
    const Cinta& cinta_;
    bool en_archivo_;
    // Where it is in the memory that grows, then in the fixed one.
    std::size_t pos_extra_ = 0;
    bool en_extra_;
    std::size_t pos_ = 0;
    bool fallo_ = false;
  };

 private:
  static constexpr std::size_t tam_memoria = 65536;
  // Moves what memory holds to the file, opened the first time, or where
  // there is none to the memory that grows.
  [[nodiscard]] bool al_archivo();

  char* const memoria_;
  std::size_t usados_ = 0;
  std::FILE* archivo_ = nullptr;
  bool sin_archivo_ = false;
  char* extra_ = nullptr;
  std::size_t usados_extra_ = 0;
  std::size_t tam_extra_ = 0;
  // Where an entry read back from the file is put.
  char* const leida_;
};

}  // namespace dialogo::detalle
