#include "platform/crt_random.h"

namespace
{
thread_local uint32_t t_uiState = 1;
}

void Crt_Srand(uint32_t seed)
{
    t_uiState = seed;
}

int Crt_Rand()
{
    t_uiState = t_uiState * 214013u + 2531011u;
    return static_cast<int>((t_uiState >> 16) & 0x7FFFu);
}
