#include "platform/crt_random.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CrtRandom, SeedOneGivesTheRuntimeSequence)
{
    Crt_Srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(value, Crt_Rand());
}

TEST(CrtRandom, EachThreadHasItsOwnState)
{
    Crt_Srand(1);
    Crt_Rand();
    int other = -1;
    std::thread([&] { other = Crt_Rand(); }).join(); // a new thread starts from seed 1
    EXPECT_EQ(41, other);
    EXPECT_EQ(18467, Crt_Rand());
}
