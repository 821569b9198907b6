#include "foundation/random_cgenerator.h"
#include "platform/crt_random.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
class RandomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Random_ResetRuntimeSeedForTests();
        m_poLog = std::make_unique<twktest::CapturedLog>();
    }
    void TearDown() override
    {
        m_poLog.reset();
        Random_ResetRuntimeSeedForTests();
        twktest::ResetFoundationState();
    }
    size_t Reports(const std::string& message) const
    {
        const std::string text = m_poLog->Text();
        const std::string needle = "ASSERT ! " + message;
        size_t count = 0;
        for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1))
            ++count;
        return count;
    }

    std::unique_ptr<twktest::CapturedLog> m_poLog;
};

// A generator handing out a scripted list of raw values (the maximum is settable), to pin the
// derived draws exactly.
class ScriptedGenerator : public Random_CGenerator
{
public:
    ScriptedGenerator(std::vector<uint32_t> values, uint32_t max) : m_aValues(values.begin(), values.end()), m_uiMax(max) {}
    uint32_t uiGet() override
    {
        ++draws;
        if (m_aValues.empty())
            return 0;
        const uint32_t v = m_aValues.front();
        m_aValues.pop_front();
        return v;
    }
    uint32_t uiGetMax() override { return m_uiMax; }
    int draws = 0;

private:
    std::deque<uint32_t> m_aValues;
    uint32_t m_uiMax;
};
}

TEST_F(RandomTest, TwisterGoldenStreams)
{
    const struct { int32_t seed; std::vector<uint32_t> words; } cases[] = {
        {4357, {0xD13C8AF5u, 0xFFC27482u, 0x82A6958Bu, 0x21AC240Au, 0x09110BBAu}},
        {1, {0xE2450886u, 0xF94C56FAu, 0x81F0EEAFu, 0xE30E8878u, 0xB07A203Cu}},
        {0, {0xE2450886u, 0xF94C56FAu, 0x81F0EEAFu}},     // an even seed gives seed + 1's stream
        {4356, {0xD13C8AF5u, 0xFFC27482u}},
    };
    for (const auto& c : cases)
    {
        Random_CMersenneTwister twister(c.seed);
        for (uint32_t word : c.words)
            EXPECT_EQ(word, twister.uiNext()) << "seed " << c.seed;
    }
    Random_CMersenneTwister unseeded;
    EXPECT_EQ(1, unseeded.iGetSeed());
    EXPECT_EQ(0xE2450886u, unseeded.uiNext());
}

TEST_F(RandomTest, TwisterAcrossRegenerations)
{
    // Words 623..626 and 1248..1300 span the first and second regeneration of the state.
    Random_CMersenneTwister twister(4357);
    std::vector<uint32_t> words;
    for (int i = 0; i < 1300; ++i)
        words.push_back(twister.uiNext());
    EXPECT_EQ(0xE2870523u, words[622]);
    EXPECT_EQ(0x2B9061BDu, words[623]);
    EXPECT_EQ(0x8472D5CFu, words[624]);
    EXPECT_EQ(0xF4D070ABu, words[625]);
    EXPECT_EQ(0xDCDF92BBu, words[1247]);
    EXPECT_EQ(0x4A2793ACu, words[1248]);
    EXPECT_EQ(0x592A288Eu, words[1299]);
}

TEST_F(RandomTest, TwisterGetIsTheTop24Bits)
{
    Random_CMersenneTwister twister(4357);
    EXPECT_EQ(0xFFFFFFu, twister.uiGetMax());
    EXPECT_EQ(13712522u, twister.uiGet());
    EXPECT_EQ(16761460u, twister.uiGet());
    EXPECT_EQ(0x82A6958Bu >> 8, twister.uiGet());
}

TEST_F(RandomTest, ReseedingRestartsTheStream)
{
    Random_CMersenneTwister twister(4357);
    const uint32_t first = twister.uiNext();
    for (int i = 0; i < 700; ++i)
        twister.uiNext();
    twister.vSeed(4357);
    EXPECT_EQ(4357, twister.iGetSeed());
    EXPECT_EQ(4357, twister.iGetPreviousSeed());
    EXPECT_EQ(first, twister.uiNext());

    twister.vSeed(1);
    EXPECT_EQ(4357, twister.iGetPreviousSeed());
    EXPECT_EQ(1, twister.iGetSeed());
    EXPECT_EQ(0xE2450886u, twister.uiNext());
}

TEST_F(RandomTest, BaseGeneratorDrawsTheRuntimeGenerator)
{
    Random_CGenerator generator;
    EXPECT_EQ(0x7FFFu, generator.uiGetMax());
    EXPECT_EQ(1, generator.iGetSeed());
    generator.vSeed(1);
    EXPECT_EQ(41u, generator.uiGet());
    EXPECT_EQ(18467u, generator.uiGet());

    // The seed is shared by every base generator and the runtime helpers.
    Random_CGenerator other;
    other.vSeed(77);
    EXPECT_EQ(77, generator.iGetSeed());
    EXPECT_EQ(77, Random_iGetSrandSeed());
    Random_vSrand(1);
    EXPECT_EQ(1, other.iGetSeed());
    EXPECT_EQ(41, Random_iRand());
    EXPECT_EQ(0x7FFF, Random_iGetRandMax());
    // Seeding the runtime generator directly leaves the recorded seed alone.
    Crt_Srand(99);
    EXPECT_EQ(1, Random_iGetSrandSeed());
}

TEST_F(RandomTest, BaseUnitCoversBothEnds)
{
    Random_CGenerator generator;
    generator.vSeed(30091); // first runtime draw 32767
    EXPECT_EQ(1.0f, generator.fGetUnit());
    generator.vSeed(20057); // first runtime draw 0
    EXPECT_EQ(0.0f, generator.fGetUnit());
}

TEST_F(RandomTest, DerivedDraws)
{
    {
        ScriptedGenerator g({7, 9, 10}, 10);
        EXPECT_EQ(0u, g.uiGetInt(0));
        EXPECT_EQ(4u, g.uiGetInt(4)); // 9 mod 5
        EXPECT_EQ(1.0f, g.fGetUnit()); // 10 / 10
        EXPECT_EQ(3, g.draws);
    }
    {
        ScriptedGenerator g({0, 1, 2, 3, 1000}, 100);
        EXPECT_EQ(10u, g.uiGetRange(10, 12));
        EXPECT_EQ(11u, g.uiGetRange(10, 12));
        EXPECT_EQ(12u, g.uiGetRange(10, 12));
        EXPECT_EQ(10u, g.uiGetRange(10, 12));
        EXPECT_EQ(11u, g.uiGetRange(10, 12)); // 1000 mod 3
    }
    {
        // fGetFloat(5, 2) draws as fGetFloat(2, 5).
        ScriptedGenerator a({25}, 100), b({25}, 100);
        EXPECT_FLOAT_EQ(2.75f, a.fGetFloat(5.0f, 2.0f));
        EXPECT_FLOAT_EQ(2.75f, b.fGetFloat(2.0f, 5.0f));
    }
    {
        // n draws in order (at least one), the largest returned.
        const struct { uint32_t n; int draws; float expected; } cases[] = {{0, 1, 0.3f}, {1, 1, 0.3f}, {2, 2, 0.9f}, {4, 4, 0.9f}};
        for (const auto& c : cases)
        {
            ScriptedGenerator g({3, 9, 1, 5, 7}, 10);
            EXPECT_FLOAT_EQ(c.expected, g.fGetMaxOfUnits(c.n)) << c.n;
            EXPECT_EQ(c.draws, g.draws) << c.n;
        }
    }
}

TEST_F(RandomTest, DegenerateMaximaAreReported)
{
    ScriptedGenerator g({5}, 0);
    EXPECT_EQ(0u, g.uiGetInt(0xFFFFFFFFu));
    EXPECT_EQ(0.0f, g.fGetUnit());
    EXPECT_EQ(0, g.draws);
    EXPECT_EQ(2u, Reports("Invalid random max (0)"));
    // uiGetRange(1, 0) asks for the whole 32-bit range: reported, gives min.
    Random_CMersenneTwister twister(1);
    EXPECT_EQ(1u, twister.uiGetRange(1, 0));
    EXPECT_EQ(3u, Reports("Invalid random max (0)"));
}

TEST_F(RandomTest, RangeStaysWithinBounds)
{
    Random_CMersenneTwister twister(4357);
    std::set<uint32_t> seen;
    for (int i = 0; i < 300; ++i)
    {
        const uint32_t v = twister.uiGetRange(10, 12);
        ASSERT_GE(v, 10u);
        ASSERT_LE(v, 12u);
        seen.insert(v);
        const float f = twister.fGetFloat(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(3u, seen.size());
}

TEST_F(RandomTest, SharedGeneratorIsCreatedOnceAndCanBeSeeded)
{
    std::vector<Random_CMersenneTwister*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = s_fn_poGetRandomGenerator(); });
    for (auto& t : threads)
        t.join();
    for (auto* p : seen)
        EXPECT_EQ(s_fn_poGetRandomGenerator(), p);

    Random_SeedSharedGenerator(4357);
    EXPECT_EQ(4357, s_fn_poGetRandomGenerator()->iGetSeed());
    EXPECT_EQ(13712522, s_fn_iGetRandomInt());
    EXPECT_FLOAT_EQ(16761460.0f / 16777215.0f, s_fn_fGetRandom01());

    Random_ResetSharedGenerator(); // back to a clock seed
    EXPECT_EQ(4357, s_fn_poGetRandomGenerator()->iGetPreviousSeed());
}

TEST_F(RandomTest, PoolWithoutGeneratorCyclesInAFixedOrder)
{
    Random_CPool pool;
    pool.vSetInterval(1, 3, nullptr);
    const int expected[] = {1, 3, 2, 2, 1, 3, 3, 2, 1};
    for (int value : expected)
        EXPECT_EQ(value, pool.iGetNext());
    EXPECT_EQ(0u, Reports("Invalid random pool interval"));
}

TEST_F(RandomTest, PoolDrawsEveryValueOncePerCycle)
{
    Random_CMersenneTwister twister(4357);
    Random_CPool pool;
    pool.vSetInterval(-3, 6, &twister);
    for (int cycle = 0; cycle < 5; ++cycle)
    {
        std::vector<int32_t> values;
        for (int i = 0; i < 10; ++i)
            values.push_back(pool.iGetNext());
        std::sort(values.begin(), values.end());
        EXPECT_EQ((std::vector<int32_t>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}), values) << "cycle " << cycle;
    }
    // A new interval refills the pool.
    pool.vSetInterval(7, 7, &twister);
    EXPECT_EQ(7, pool.iGetNext());
    EXPECT_EQ(7, pool.iGetNext());
}

TEST_F(RandomTest, EmptyAndInvalidPoolsReportAndGiveZero)
{
    const struct { int32_t low, high; size_t setReports; } cases[] = {
        {5, 4, 0},                                       // empty interval: allowed
        {5, 2, 1},                                       // negative count: reported, counts as empty
        {INT32_MIN, INT32_MAX, 1},                       // more values than the pool can count
    };
    for (const auto& c : cases)
    {
        const size_t before = Reports("Invalid random pool interval");
        Random_CPool pool;
        pool.vSetInterval(c.low, c.high, nullptr);
        EXPECT_EQ(0, pool.iGetAvailable());
        EXPECT_EQ(0, pool.iGetNext());
        EXPECT_EQ(0, pool.iGetNext());
        EXPECT_EQ(before + c.setReports + 2, Reports("Invalid random pool interval")) << c.low << ".." << c.high;
    }
    EXPECT_TRUE(m_poLog->Contains("Invalid random pool interval (0)"));
}
