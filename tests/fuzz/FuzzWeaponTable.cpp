// Fuzz harness for the weapon table reader: any bytes give a table or one error, never a crash.
// Built with libFuzzer under clang (ZN_FUZZ=ON); otherwise a replay program over files, run by
// ctest on the seed corpus.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "weapons/WeaponData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Zarnet::WeaponTable t = Zarnet::ParseWeaponTable(text, "fuzz.json");
  // A table is either whole and valid or empty with its error.
  if (t.ok() == t.weapons.empty()) __builtin_trap();
  for (const auto& w : t.weapons)
    if (w->fireRate <= 0.0f || w->magazineAmmo < 1 || w->bulletAmount < 1 || w->randomDamage > w->damage) __builtin_trap();
  return 0;
}

#ifndef ZN_LIBFUZZER
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    std::ostringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%d passed, 0 failed\n", argc - 1);
  return 0;
}
#endif
