// The answers of random sessions of each program, for the tests that run
// many: they follow each calculation's questions, so that most sessions get
// through to their formulas, with the choices now and then out of range or
// not numbers at all, and numbers of every kind: typical, zero, negative,
// very large and very small, subnormal, past binary32.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sesiones_aleatorias {

// splitmix64: the same draws on every platform. Every draw is a statement
// of its own, never two in one expression, whose operands the compiler may
// evaluate in either order.
class Azar {
 public:
  explicit Azar(std::uint64_t semilla) : estado_(semilla) {}
  // 0 to n - 1.
  unsigned hasta(unsigned n) {
    std::uint64_t z = (estado_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return static_cast<unsigned>((z ^ (z >> 31)) % n);
  }
  bool una_de(unsigned n) { return hasta(n) == 0; }
  template <std::size_t N>
  const char* uno_de(const char* const (&opciones)[N]) {
    return opciones[hasta(N)];
  }

 private:
  std::uint64_t estado_;
};

// The answers of one session, one token each.
class Respuestas {
 public:
  explicit Respuestas(Azar& azar) : azar_(azar) {}

  void pon(std::string t) { tokens_.push_back(std::move(t)); }

  void numero() {
    const unsigned clase = azar_.hasta(100);
    if (clase < 40) {
      pon(decimal());
    } else if (clase < 48) {
      pon(azar_.uno_de({"0", "0.0", "-0", "0e3"}));
    } else if (clase < 58) {
      pon("-" + decimal());
    } else if (clase < 66) {
      pon(potencia_de_diez(999, 5, 34, "e"));
    } else if (clase < 74) {
      pon(potencia_de_diez(999, 5, 33, "e-"));
    } else if (clase < 78) {
      pon(potencia_de_diez(99, 40, 6, "e-"));  // subnormal in binary32
    } else if (clase < 80) {
      pon(azar_.uno_de({"4e38", "-1e39", "1e300"}));
    } else if (clase < 93) {
      pon(std::to_string(1 + azar_.hasta(30)));
    } else if (clase < 98) {
      pon(std::to_string(100 + azar_.hasta(5000)));
    } else {
      pon(azar_.uno_de({"abc", "1,5", "--2", "1e", "+", "."}));
    }
  }
  void numeros(int n) {
    for (int k = 0; k < n; ++k)
      numero();
  }
  // A choice the program asks for again until it is one of desde..hasta.
  void eleccion(int desde, int hasta) {
    while (azar_.una_de(6)) {
      const unsigned cual = azar_.hasta(7);
      const std::string fuera[] = {std::to_string(desde - 1),
                                   std::to_string(hasta + 1),
                                   "-32768",
                                   "32767",
                                   "40000",
                                   "2.5",
                                   "x"};
      pon(fuera[cual]);
    }
    pon(std::to_string(desde + static_cast<int>(azar_.hasta(hasta - desde + 1))));
  }

  // The answers, each on its line or now and then several on one, and
  // sometimes cut short, so that the input ends inside a calculation.
  std::string texto() {
    if (azar_.una_de(10)) tokens_.resize(azar_.hasta(static_cast<unsigned>(tokens_.size()) + 1));
    std::string t;
    for (const std::string& x : tokens_) {
      t += x;
      t += azar_.una_de(10) ? " " : "\n";
    }
    return t;
  }

  Azar& azar() { return azar_; }

 private:
  // m x 10^-d, m of up to five digits.
  std::string decimal() {
    std::string m = std::to_string(1 + azar_.hasta(99999));
    const std::size_t d = azar_.hasta(4);
    if (d == 0) return m;
    if (m.size() <= d) m.insert(0, d - m.size() + 1, '0');
    m.insert(m.size() - d, ".");
    return m;
  }
  std::string potencia_de_diez(unsigned mantisa, unsigned desde, unsigned cuantos, const char* e) {
    const std::string m = std::to_string(1 + azar_.hasta(mantisa));
    const std::string x = std::to_string(desde + azar_.hasta(cuantos));
    return m + e + x;
  }

  Azar& azar_;
  std::vector<std::string> tokens_;
};

inline void sesion_barraje(Respuestas& r) {
  Azar& azar = r.azar();
  const unsigned calculos = 1 + azar.hasta(4);
  for (unsigned k = 0; k < calculos; ++k) {
    if (azar.una_de(8)) {
      r.pon(azar.uno_de({"0", "7", "-1", "100", "x"}));
      continue;
    }
    const unsigned opcion = 1 + azar.hasta(5);
    r.pon(std::to_string(opcion));
    switch (opcion) {
      case 1:  // material, unit weight, moment of inertia, span
      case 3:  // bar type, wind speed, span, diameter
        r.eleccion(1, 3);
        r.numeros(3);
        break;
      case 2:  // correction factor, current, span, distance
        r.numeros(4);
        break;
      case 4:  // current, distance, diameter, wind speed, insulator strength
        r.numeros(5);
        break;
      default:  // unit weight, bar length
        r.numeros(2);
        break;
    }
  }
  if (!azar.una_de(6)) r.pon("6");
}

inline void sesion_aterrizaje(Respuestas& r) {
  Azar& azar = r.azar();
  const unsigned calculos = 1 + azar.hasta(4);
  for (unsigned k = 0; k < calculos; ++k) {
    if (azar.una_de(8)) {
      r.pon(azar.uno_de({"0", "5", "-2", "x"}));
      continue;
    }
    const unsigned opcion = 1 + azar.hasta(3);
    r.pon(std::to_string(opcion));
    switch (opcion) {
      case 1:  // resistivity, duration
        r.numeros(2);
        break;
      case 2: {  // method, two distances, the count and its readings
        r.eleccion(1, 3);
        r.numeros(2);
        while (azar.una_de(5))
          r.pon(azar.uno_de({"0", "-1", "-32768", "2.5"}));
        unsigned lecturas = 1 + azar.hasta(4);
        if (azar.una_de(10)) lecturas = 5 + azar.hasta(20);
        r.pon(std::to_string(lecturas));
        r.numeros(static_cast<int>(lecturas));
        break;
      }
      default:  // EPR, current, two resistivities, duration, K
        r.numeros(6);
        break;
    }
  }
  if (!azar.una_de(6)) r.pon("4");
}

inline void sesion_aislamiento(Respuestas& r) {
  Azar& azar = r.azar();
  const unsigned veces = 1 + azar.hasta(3);
  for (unsigned k = 0; k < veces; ++k) {
    r.numeros(4);  // NBI, air density, humidity, altitude
    if (k + 1 < veces) {
      r.pon("1");
    } else if (!azar.una_de(6)) {
      r.pon(azar.uno_de({"2", "0", "9", "-1"}));
    }
  }
}

}  // namespace sesiones_aleatorias
