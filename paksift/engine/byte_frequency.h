// How common each byte is in mail text: a rank from 0 (never seen) to 255 (the most
// common). The search looks for the pattern's rarest bytes, so it stops at few places
// that cannot be a match.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace paksift::engine {

namespace byte_frequency {

// Bytes of mail text from the most to the least common: blank, lower-case letters by
// their frequency in English, the line end 0xE3, capitals, digits, punctuation. Bytes
// not named here rank below all of them.
inline constexpr std::string_view commonFirst =
    " etaoinsrhldcu\xe3mfpgwybv.,kETSAIOC-NRHMLDP'0W1B2F\"GY:x)(!?U*j39J5K84q>67z/V=_#Q$&;XZ%+@<"
    "[]|~\\{}^`";

inline constexpr std::array<std::uint8_t, 256> rank = [] {
  std::array<std::uint8_t, 256> r{};
  // Control bytes and high bytes other than the line end: rarest of all.
  for (int b = 0; b < 256; ++b) r[static_cast<std::size_t>(b)] = 0;
  r['\t'] = 20;
  std::size_t next = 255;
  for (char c : commonFirst) r[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(next--);
  // CP437 letters and line drawing occur in some mail, more than control bytes.
  for (int b = 0x80; b < 0x100; ++b)
    if (r[static_cast<std::size_t>(b)] == 0) r[static_cast<std::size_t>(b)] = 10;
  return r;
}();

}  // namespace byte_frequency

}  // namespace paksift::engine
