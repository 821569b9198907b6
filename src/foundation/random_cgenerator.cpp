#include "foundation/random_cgenerator.h"

#include "foundation/cassert.h"
#include "platform/crt_random.h"

#include <atomic>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>

namespace
{
// The recorded runtime seed, shared by every base generator and Random_vSrand.
std::atomic<int32_t> s_iRuntimeSeed{1};

constexpr int TWISTER_M = 397;
constexpr uint32_t TWISTER_MATRIX = 0x9908B0DFu;

uint32_t Temper(uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

uint32_t Twist(uint32_t word, uint32_t nextWord, uint32_t farWord)
{
    const uint32_t y = (word & 0x80000000u) | (nextWord & 0x7FFFFFFFu);
    return farWord ^ (y >> 1) ^ ((nextWord & 1u) ? TWISTER_MATRIX : 0u);
}

int32_t ClockSeed() { return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr))); }

std::once_flag s_oSharedOnce;
std::unique_ptr<Random_CMersenneTwister> s_poShared;
}

// ---- Random_CGenerator ----

uint32_t Random_CGenerator::uiGetInt(uint32_t max)
{
    if (max == std::numeric_limits<uint32_t>::max())
    {
        TWK_ASSERT_AS(2, false, "0", "Invalid random max");
        return 0;
    }
    return uiGet() % (max + 1);
}

uint32_t Random_CGenerator::uiGet() { return static_cast<uint32_t>(Crt_Rand()); }

float Random_CGenerator::fGetUnit()
{
    const uint32_t max = uiGetMax();
    if (max == 0)
    {
        TWK_ASSERT_AS(2, false, "0", "Invalid random max");
        return 0.0f;
    }
    return static_cast<float>(uiGet()) / static_cast<float>(max);
}

uint32_t Random_CGenerator::uiGetRange(uint32_t min, uint32_t max) { return min + uiGetInt(max - min); }

float Random_CGenerator::fGetFloat(float min, float max)
{
    if (min > max)
        return fGetFloat(max, min);
    return fGetUnit() * (max - min) + min;
}

void Random_CGenerator::vSeed(int32_t seed) { Random_vSrand(seed); }

uint32_t Random_CGenerator::uiGetMax() { return static_cast<uint32_t>(CRT_RAND_MAX); }

int32_t Random_CGenerator::iGetSeed() { return Random_iGetSrandSeed(); }

float Random_CGenerator::fGetMaxOfUnits(uint32_t n)
{
    float best = fGetUnit();
    for (uint32_t i = 1; i < n; ++i)
    {
        const float draw = fGetUnit();
        if (draw > best)
            best = draw;
    }
    return best;
}

// ---- Random_CMersenneTwister ----

Random_CMersenneTwister::Random_CMersenneTwister() : Random_CMersenneTwister(1) {}

Random_CMersenneTwister::Random_CMersenneTwister(int32_t seed) : m_auiState(STATE_WORDS + 1, 0u)
{
    vSeed(seed);
    m_iPreviousSeed = seed;
}

Random_CMersenneTwister::~Random_CMersenneTwister() = default;

void Random_CMersenneTwister::vSeed(int32_t seed)
{
    m_iPreviousSeed = m_iSeed;
    m_iSeed = seed;
    m_iLeft = 0;
    m_uiRegenerate = 1;
    uint32_t x = static_cast<uint32_t>(seed) | 1u;
    m_auiState[0] = x;
    for (int i = 1; i < STATE_WORDS; ++i)
    {
        x *= 69069u;
        m_auiState[static_cast<size_t>(i)] = x;
    }
    m_uiNext = 0;
}

uint32_t Random_CMersenneTwister::vReload()
{
    uint32_t* s = m_auiState.data();
    m_iLeft = STATE_WORDS - 1;
    m_uiNext = 1;
    // In place and in order: from k = 227 on, the far word is one already regenerated.
    for (int k = 0; k < STATE_WORDS - 1; ++k)
        s[k] = Twist(s[k], s[k + 1], s[(k + TWISTER_M) % STATE_WORDS]);
    s[STATE_WORDS - 1] = Twist(s[STATE_WORDS - 1], s[0], s[TWISTER_M - 1]);
    return Temper(s[0]);
}

uint32_t Random_CMersenneTwister::uiNext()
{
    if (--m_iLeft < 0)
        return vReload();
    return Temper(m_auiState[m_uiNext++]);
}

uint32_t Random_CMersenneTwister::uiGet() { return uiNext() >> 8; }

uint32_t Random_CMersenneTwister::uiGetMax() { return 0xFFFFFFu; }

int32_t Random_CMersenneTwister::iGetSeed() { return m_iSeed; }

// ---- Runtime generator helpers ----

int32_t Random_iRand() { return Crt_Rand(); }

void Random_vSrand(int32_t seed)
{
    s_iRuntimeSeed.store(seed, std::memory_order_relaxed);
    Crt_Srand(static_cast<uint32_t>(seed));
}

int32_t Random_iGetSrandSeed() { return s_iRuntimeSeed.load(std::memory_order_relaxed); }

int32_t Random_iGetRandMax() { return CRT_RAND_MAX; }

void Random_ResetRuntimeSeedForTests() { Random_vSrand(1); }

// ---- Shared generator ----

Random_CMersenneTwister* s_fn_poGetRandomGenerator()
{
    std::call_once(s_oSharedOnce, [] { s_poShared = std::make_unique<Random_CMersenneTwister>(ClockSeed()); });
    return s_poShared.get();
}

float s_fn_fGetRandom01() { return s_fn_poGetRandomGenerator()->fGetFloat(0.0f, 1.0f); }

int32_t s_fn_iGetRandomInt() { return static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGet()); }

void Random_SeedSharedGenerator(int32_t seed) { s_fn_poGetRandomGenerator()->vSeed(seed); }

void Random_ResetSharedGenerator() { s_fn_poGetRandomGenerator()->vSeed(ClockSeed()); }

// ---- Random_CPool ----

void Random_CPool::vSetInterval(int32_t low, int32_t high, Random_CGenerator* generator)
{
    m_iHigh = high;
    m_poGenerator = generator;
    m_iLow = low;
    const int64_t count = static_cast<int64_t>(high) - low + 1;
    m_aiValues.clear();
    m_aiValues.shrink_to_fit();
    if (count < 0 || count > std::numeric_limits<int32_t>::max())
    {
        // An interval the pool cannot hold: report it and keep the pool empty.
        TWK_ASSERT_AS(2, false, "_iHigh>=_iLow-1", "Invalid random pool interval");
        m_iAvailable = 0;
        return;
    }
    m_iAvailable = static_cast<int32_t>(count);
    m_aiValues.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < m_iAvailable; ++i)
        m_aiValues[static_cast<size_t>(i)] = low + i;
}

int32_t Random_CPool::iGetNext()
{
    int32_t n = m_iAvailable;
    if (n == 0)
    {
        // A new cycle: the array still holds every value once, in the order left by the draws.
        n = static_cast<int32_t>(m_aiValues.size());
        m_iAvailable = n;
    }
    if (n <= 0)
    {
        TWK_ASSERT_AS(2, false, "0", "Invalid random pool interval");
        return 0;
    }
    const uint32_t i = m_poGenerator ? m_poGenerator->uiGet() % static_cast<uint32_t>(n) : 0u;
    m_iAvailable = n - 1;
    int32_t* values = m_aiValues.data();
    const int32_t value = values[i];
    values[i] = values[n - 1];
    values[n - 1] = value;
    return value;
}
