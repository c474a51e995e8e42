// The ROM's own bytes as the background a stream must stand out from: an
// order-1 model (each byte given the one before it) fitted on the whole ROM.
// Code, pointer tables, text, music and padding repeat their byte pairs
// across a ROM, so the model prices them cheaply; compressed data does not
// repeat its pairs and stays expensive.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace unpacking::scan {

class Background {
 public:
  // Made on `threads` threads; the same bits on any number of them.
  Background(const std::uint8_t* rom, std::int32_t size, int threads = 1);

  // The model's bits as bytes, and back: what one worker worked out, handed
  // to another. FromBytes takes only bytes ToBytes gave for a ROM of `size`
  // bytes (none otherwise), and gives the very same bits.
  std::vector<std::uint8_t> ToBytes() const;
  static std::optional<Background> FromBytes(const std::vector<std::uint8_t>& bytes, std::int32_t size);

  // Bits of rom[from..to] under the model (0 when from > to).
  double Bits(std::int32_t from, std::int32_t to) const {
    return from > to ? 0.0 : prefix_[static_cast<std::size_t>(to) + 1] - prefix_[static_cast<std::size_t>(from)];
  }

 private:
  Background() = default;
  std::vector<double> prefix_;  // prefix_[i]: bits of rom[0..i-1]
};

}  // namespace unpacking::scan
