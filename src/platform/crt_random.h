#pragma once
// The C runtime's generator as the game expects it: RAND_MAX 0x7FFF and the linear
// congruential sequence state = state * 214013 + 2531011, output (state >> 16) & 0x7FFF.
// One state per thread, seeded with 1 until Crt_Srand is called on that thread.
// The C library's own rand() is never used: its range and sequence differ.
#include <cstdint>

constexpr int CRT_RAND_MAX = 0x7FFF;

void Crt_Srand(uint32_t seed);
int Crt_Rand();
