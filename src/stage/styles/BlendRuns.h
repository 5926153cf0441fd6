// The byte loops behind BlendBitmaps: every byte t of `target` becomes
// (t * (100 - q)) / 100 + (s * q) / 100 with s the byte at the same place of `source`, for q in
// 0..100. One loop any machine runs (sixteen bytes at a time where SSE2 is there) and one of
// thirty-two bytes at a time in AVX2, only where HasAvx2Blend() says so.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrel::blend {

void BlendRun(std::uint8_t* target, const std::uint8_t* source, std::size_t count, std::uint8_t q);
void BlendRunAvx2(std::uint8_t* target, const std::uint8_t* source, std::size_t count, std::uint8_t q);
bool HasAvx2Blend();

}  // namespace tavrel::blend
