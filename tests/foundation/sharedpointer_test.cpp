#include "foundation/sharedpointer.h"

#include "foundation/cassert.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
// Counts live instances and deletions so double deletes and leaks show up as numbers
// (and, in the sanitizer build, as reports).
struct Tracked
{
    static int live;
    static int deleted;
    int value;
    explicit Tracked(int v) : value(v) { ++live; }
    ~Tracked()
    {
        --live;
        ++deleted;
    }
};
int Tracked::live = 0;
int Tracked::deleted = 0;

// A deleter whose copies are counted: when none is alive, every count block is gone.
struct CountingDeleter
{
    static int alive;
    static int calls;
    CountingDeleter() { ++alive; }
    CountingDeleter(const CountingDeleter&) { ++alive; }
    CountingDeleter(CountingDeleter&&) noexcept { ++alive; }
    ~CountingDeleter() { --alive; }
    void operator()(Tracked* p) const
    {
        ++calls;
        delete p;
    }
};
int CountingDeleter::alive = 0;
int CountingDeleter::calls = 0;

class SharedPointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Tracked::live = Tracked::deleted = 0;
        CountingDeleter::alive = CountingDeleter::calls = 0;
    }
    void TearDown() override { twktest::ResetFoundationState(); }
};

TEST_F(SharedPointerTest, DefaultIsEmptyWithoutReport)
{
    twktest::CapturedLog log;
    SharedPointer<Tracked> p;
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_FALSE(p);
    EXPECT_EQ(p.GetUseCount(), 0);
    EXPECT_FALSE(log.Contains("ASSERT"));
}

TEST_F(SharedPointerTest, ReleasingTheOnlyOwnerDisposesPointeeAndBlockOnce)
{
    {
        SharedPointer<Tracked> p;
        p.Reset(new Tracked(7), CountingDeleter());
        EXPECT_EQ(p->value, 7);
        EXPECT_EQ(p.GetUseCount(), 1);
        EXPECT_EQ(Tracked::live, 1);
        EXPECT_EQ(CountingDeleter::alive, 1); // only the block's copy is left
    }
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(Tracked::deleted, 1);
    EXPECT_EQ(CountingDeleter::calls, 1);
    EXPECT_EQ(CountingDeleter::alive, 0); // the count block was destroyed
}

TEST_F(SharedPointerTest, ResetReplacesAndReleasesThePrevious)
{
    SharedPointer<Tracked> p(new Tracked(1));
    p.Reset(new Tracked(2));
    EXPECT_EQ(Tracked::deleted, 1);
    EXPECT_EQ(p.Get()->value, 2);
    p.Reset();
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(Tracked::deleted, 2);
}

// A self-reset is reported; the pointer keeps its ownership and nothing is deleted, whatever
// the assertion mode (mode 0 skips the report but not the protection).
TEST_F(SharedPointerTest, SelfResetReportsAndKeepsOwnership)
{
    for (int mode : {1, 0})
    {
        SCOPED_TRACE(mode);
        Tracked::live = Tracked::deleted = 0;
        CAssert::s_aiMode[2] = mode;
        twktest::CapturedLog log;
        {
            SharedPointer<Tracked> p(new Tracked(5));
            Tracked* raw = p.Get();
            p.Reset(raw);
            EXPECT_EQ(p.Get(), raw);
            EXPECT_EQ(p->value, 5);
            EXPECT_EQ(p.GetUseCount(), 1);
            EXPECT_EQ(Tracked::deleted, 0);
        }
        EXPECT_EQ(Tracked::deleted, 1);
        EXPECT_EQ(log.Contains("ASSERT ! self-Reset error (ptr == 0 || ptr != m_ptr)"), mode == 1);
    }
}

TEST_F(SharedPointerTest, ResetOfEmptyToEmptyIsNotASelfReset)
{
    twktest::CapturedLog log;
    SharedPointer<Tracked> p;
    p.Reset();
    p.Reset(nullptr);
    EXPECT_FALSE(log.Contains("self-Reset error"));
}

TEST_F(SharedPointerTest, AccessThroughEmptyPointerReportsAndGivesNull)
{
    twktest::CapturedLog log;
    SharedPointer<Tracked> p;
    EXPECT_EQ(p.Get(), nullptr);
    EXPECT_EQ(p.operator->(), nullptr);
    const auto lines = log.Lines();
    int reports = 0;
    for (const auto& line : lines)
        reports += line.find("ASSERT ! Trying to access invalid pointer (m_ptr != 0)") != std::string::npos;
    EXPECT_EQ(reports, 2);
}

TEST_F(SharedPointerTest, CopiesShareThePointeeUntilTheLastOwnerGoes)
{
    {
        SharedPointer<Tracked> a;
        a.Reset(new Tracked(3), CountingDeleter());
        {
            SharedPointer<Tracked> b(a);
            EXPECT_EQ(a.GetUseCount(), 2);
            EXPECT_EQ(b.Get(), a.Get());
            SharedPointer<Tracked> c;
            c = b;
            EXPECT_EQ(a.GetUseCount(), 3);
            SharedPointer<Tracked> d(std::move(c));
            EXPECT_TRUE(c.IsEmpty());
            EXPECT_EQ(a.GetUseCount(), 3);
        }
        EXPECT_EQ(a.GetUseCount(), 1);
        EXPECT_EQ(Tracked::deleted, 0);
        // Resetting one copy to a new object leaves the others owning the old one.
        SharedPointer<Tracked> e(a);
        e.Reset(new Tracked(4));
        EXPECT_EQ(a->value, 3);
        EXPECT_EQ(e->value, 4);
        a = e; // the last owner of 3 lets it go
        EXPECT_EQ(Tracked::deleted, 1);
        EXPECT_EQ(CountingDeleter::alive, 0);
    }
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(Tracked::deleted, 2);
    EXPECT_EQ(CountingDeleter::calls, 1);
}

TEST_F(SharedPointerTest, SelfAssignmentKeepsThePointee)
{
    SharedPointer<Tracked> a(new Tracked(9));
    SharedPointer<Tracked>& alias = a;
    a = alias;
    EXPECT_EQ(a->value, 9);
    EXPECT_EQ(a.GetUseCount(), 1);
    EXPECT_EQ(Tracked::deleted, 0);
}
}
