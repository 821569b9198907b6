#pragma once
// Random numbers. Every draw derives from one virtual operation giving the next raw value
// (uiGet) and from the generator's maximum (uiGetMax), so all generators offer the same draws.
//
// Random_CGenerator draws from the runtime generator (Crt_Rand, 0..0x7FFF); its seed is one
// process-wide value shared by every base generator and by Random_vSrand.
// Random_CMersenneTwister runs its own MT19937 state with the 1998 seeding (seed | 1, then
// successive products by 69069), so an even seed s gives the same stream as s + 1.
//
// A generator is used by one thread at a time; only the shared generator's creation is guarded.
#include <cstdint>
#include <vector>

class Random_CGenerator
{
public:
    Random_CGenerator() = default;
    virtual ~Random_CGenerator() = default;

    // uiGet() mod (max + 1); max 0xFFFFFFFF is reported ("Invalid random max") and gives 0.
    virtual uint32_t uiGetInt(uint32_t max);
    // The next raw value, 0 .. uiGetMax().
    virtual uint32_t uiGet();
    // uiGet() / uiGetMax(): [0, 1] with both ends possible. A maximum of 0 is reported and gives 0.
    virtual float fGetUnit();
    // min + uiGetInt(max - min) in 32-bit unsigned arithmetic; both bounds possible.
    virtual uint32_t uiGetRange(uint32_t min, uint32_t max);
    // fGetUnit() * (max - min) + min; min > max draws as (max, min).
    virtual float fGetFloat(float min, float max);
    // Records the seed as the runtime seed and seeds the runtime generator with it.
    virtual void vSeed(int32_t seed);
    virtual uint32_t uiGetMax();
    virtual int32_t iGetSeed();

    // Draws fGetUnit() n times (at least once), in order, and returns the largest draw.
    float fGetMaxOfUnits(uint32_t n);
};

class Random_CMersenneTwister : public Random_CGenerator
{
public:
    static constexpr int STATE_WORDS = 624;

    Random_CMersenneTwister();                     // seed 1
    explicit Random_CMersenneTwister(int32_t seed);
    ~Random_CMersenneTwister() override;

    // The top 24 bits of uiNext().
    uint32_t uiGet() override;
    // Previous seed = seed, seed = the new one; the stream restarts from its beginning.
    void vSeed(int32_t seed) override;
    uint32_t uiGetMax() override; // 0xFFFFFF
    int32_t iGetSeed() override;

    // The next tempered 32-bit word.
    uint32_t uiNext();
    // Regenerates the 624 words at once and returns the first new tempered word.
    uint32_t vReload();

    int32_t iGetPreviousSeed() const { return m_iPreviousSeed; }
    // The recorded seeds only; the state and the numbers to come do not change.
    void vRestorePreviousSeed() { m_iSeed = m_iPreviousSeed; }
    void vSetPreviousSeed(int32_t seed) { m_iPreviousSeed = seed; }

private:
    int32_t m_iSeed = 1;
    int32_t m_iPreviousSeed = 1;
    std::vector<uint32_t> m_auiState; // 625 words, 624 used
    uint32_t m_uiNext = 0;            // index of the next word to hand out
    int32_t m_iLeft = 0;              // words left before the next regeneration
    uint32_t m_uiRegenerate = 1;      // set by every seeding
};

// The runtime generator helpers.
int32_t Random_iRand();               // Crt_Rand()
void Random_vSrand(int32_t seed);     // records the seed and seeds the runtime generator
int32_t Random_iGetSrandSeed();       // the recorded runtime seed (1 at start)
int32_t Random_iGetRandMax();         // 0x7FFF

// The process-wide shared generator: a twister created on first use (once, whatever the thread)
// and seeded with the current calendar time in seconds, truncated to 32 bits.
Random_CMersenneTwister* s_fn_poGetRandomGenerator();
float s_fn_fGetRandom01();            // its fGetFloat(0, 1)
int32_t s_fn_iGetRandomInt();         // its uiGet() (24 bits)

// Test and start-up hooks: seed the shared generator with a fixed value (creating it when
// needed); reset it to the default seeding from the clock; reset the recorded runtime seed to 1
// and the calling thread's runtime generator to seed 1.
void Random_SeedSharedGenerator(int32_t seed);
void Random_ResetSharedGenerator();
void Random_ResetRuntimeSeedForTests();

// Consecutive integers low..high drawn in random order without repetition: every value comes
// exactly once per cycle of high - low + 1 draws.
class Random_CPool
{
public:
    Random_CPool() = default;

    // Sets the interval and the generator (not owned, may be null: then the first available
    // entry is always taken) and refills the pool. An empty interval (high = low - 1) is allowed;
    // a more negative count is reported and counts as empty.
    void vSetInterval(int32_t low, int32_t high, Random_CGenerator* generator);
    // The next value of the current cycle; an empty pool reports "Invalid random pool interval"
    // and gives 0.
    int32_t iGetNext();

    int32_t iGetLow() const { return m_iLow; }
    int32_t iGetHigh() const { return m_iHigh; }
    int32_t iGetAvailable() const { return m_iAvailable; }

private:
    Random_CGenerator* m_poGenerator = nullptr;
    std::vector<int32_t> m_aiValues;
    int32_t m_iHigh = 0;
    int32_t m_iLow = 0;
    int32_t m_iAvailable = 0;
};
