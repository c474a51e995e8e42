// What the core's tests share: random ROM bytes and a session opened on
// them, a pass run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "core/session.h"

namespace unpacking::testing {

inline ByteVector RandomRom(std::size_t count, std::uint32_t seed) {
  std::mt19937 rng(seed);
  ByteVector bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

inline std::unique_ptr<Session> OpenedSession(const ByteVector& rom) {
  auto session = std::make_unique<Session>();
  EXPECT_TRUE(session->OpenBytes("game.gbc", rom).ok());
  EXPECT_TRUE(session->Pass().ok());
  return session;
}

}  // namespace unpacking::testing
