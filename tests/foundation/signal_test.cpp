#include "foundation/cdateymd.h"
#include "foundation/signal.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using IntSignal = Signal<int32_t, int32_t>;
using IntConnection = SignalConnection<int32_t, int32_t>;

// A listener recording its calls into a shared journal; its handler may run one action.
struct Listener
{
    Listener(std::string name, std::vector<std::string>& journal, int32_t answer = 0)
        : m_sName(std::move(name)), m_rvJournal(journal), m_iAnswer(answer)
    {
        m_oConnection.Bind(this, &Listener::OnSignal);
    }

    int32_t OnSignal(int32_t value)
    {
        m_rvJournal.push_back(m_sName);
        m_iLastValue = value;
        const int32_t answer = m_iAnswer;
        if (m_fnAction)
        {
            auto action = std::move(m_fnAction); // runs once; may destroy this listener
            m_fnAction = nullptr;
            action();
        }
        return answer;
    }

    std::string m_sName;
    std::vector<std::string>& m_rvJournal;
    int32_t m_iAnswer;
    int32_t m_iLastValue = -1;
    std::function<void()> m_fnAction;
    IntConnection m_oConnection;
};

std::string Join(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts)
        out += part;
    return out;
}

int g_iCombinerCalls = 0;
template <typename T>
bool CountingKeepLast(T* accumulated, T value)
{
    ++g_iCombinerCalls;
    return SignalCombiner_KeepLast(accumulated, value);
}

template <typename R>
struct Answer
{
    R m_oValue;
    R Get() { return m_oValue; }
};
}

TEST(Signal, NoConnectionGivesTheDefaultWithoutCallingTheCombiner)
{
    g_iCombinerCalls = 0;
    Signal<int32_t> intSignal(0, &CountingKeepLast<int32_t>);
    Signal<float> floatSignal(0.0f, &CountingKeepLast<float>);
    Signal<void*> pointerSignal(nullptr, &CountingKeepLast<void*>);
    Signal<CDateYMD> dateSignal;
    Signal<void> voidSignal;

    EXPECT_EQ(0, intSignal.Emit());
    EXPECT_EQ(0.0f, floatSignal.Emit());
    EXPECT_EQ(nullptr, pointerSignal.Emit());
    const CDateYMD date = dateSignal.Emit();
    EXPECT_EQ(1, date.GetDay());
    EXPECT_EQ(0, date.GetYear());
    EXPECT_EQ(1, date.GetMonth());
    voidSignal.Emit();
    EXPECT_EQ(0u, voidSignal.GetDefaultResult());
    EXPECT_EQ(0, g_iCombinerCalls);
}

TEST(Signal, KeepLastAnswersTheLastHandlerAndCallsAllInConnectionOrder)
{
    std::vector<std::string> journal;
    Listener a("A", journal, 10), b("B", journal, 20), c("C", journal, 30);
    IntSignal signal;
    Connect(a.m_oConnection, signal);
    Connect(b.m_oConnection, signal);
    Connect(c.m_oConnection, signal);

    EXPECT_EQ(30, signal.Emit(7));
    EXPECT_EQ("ABC", Join(journal));
    EXPECT_EQ(7, a.m_iLastValue);
    EXPECT_EQ(7, c.m_iLastValue);
}

TEST(Signal, ListenerObjectsFollowConnectionOrderWithoutCallingAnyone)
{
    std::vector<std::string> journal;
    Listener a("A", journal), b("B", journal), c("C", journal);
    IntConnection unbound;
    IntSignal signal;
    EXPECT_TRUE(signal.GetListenerObjects().empty());
    Connect(b.m_oConnection, signal);
    Connect(a.m_oConnection, signal);
    Connect(unbound, signal);
    Connect(c.m_oConnection, signal);
    Disconnect(a.m_oConnection, signal);
    const std::vector<const void*> expected = {&b, nullptr, &c};
    EXPECT_EQ(expected, signal.GetListenerObjects());
    EXPECT_TRUE(journal.empty());
}

TEST(Signal, KeepLastOfFloatAndDateResults)
{
    Answer<float> first{1.5f}, last{2.25f};
    SignalConnection<float> c1(&first, &Answer<float>::Get), c2(&last, &Answer<float>::Get);
    Signal<float> floats;
    Connect(c1, floats);
    Connect(c2, floats);
    EXPECT_EQ(2.25f, floats.Emit());

    Answer<CDateYMD> day{CDateYMD(2041, 7, 15)};
    SignalConnection<CDateYMD> c3(&day, &Answer<CDateYMD>::Get);
    Signal<CDateYMD> dates;
    Connect(c3, dates);
    EXPECT_EQ(CDateYMD(2041, 7, 15), dates.Emit());
}

TEST(Signal, FirstNonNullStopsAtTheFirstAnswer)
{
    int p = 0, q = 0;
    struct Case
    {
        const char* name;
        std::vector<int*> answers;
        int* expected;
        size_t calls;
    };
    const Case cases[] = {
        {"null, null, p, q", {nullptr, nullptr, &p, &q}, &p, 3},
        {"all null", {nullptr, nullptr}, nullptr, 2},
        {"first answers", {&q, &p}, &q, 1},
        {"none connected", {}, nullptr, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        struct Responder
        {
            int* m_piAnswer;
            size_t* m_puCalls;
            int* Answer(int32_t)
            {
                ++*m_puCalls;
                return m_piAnswer;
            }
        };
        size_t calls = 0;
        std::vector<std::unique_ptr<Responder>> responders;
        std::vector<std::unique_ptr<SignalConnection<int*, int32_t>>> connections;
        Signal<int*, int32_t> signal(nullptr, &SignalCombiner_FirstNonNull<int*>);
        for (int* answer : test.answers)
        {
            responders.push_back(std::make_unique<Responder>(Responder{answer, &calls}));
            connections.push_back(
                std::make_unique<SignalConnection<int*, int32_t>>(responders.back().get(), &Responder::Answer));
            Connect(*connections.back(), signal);
        }
        EXPECT_EQ(test.expected, signal.Emit(1));
        EXPECT_EQ(test.calls, calls);
    }
}

// Changes made by one handler during an emit (four connected listeners A..D, a spare E).
TEST(Signal, CursorRulesForChangesDuringAnEmit)
{
    enum class Change
    {
        DisconnectTarget,
        DestroyTarget,
        ConnectTarget,
        EmitAgain,
    };
    struct Case
    {
        const char* name;
        int actor;
        Change change;
        int target;
        const char* firstEmit;
        const char* secondEmit;
    };
    const Case cases[] = {
        {"own disconnect", 1, Change::DisconnectTarget, 1, "ABCD", "ACD"},
        {"disconnect next", 1, Change::DisconnectTarget, 2, "ABD", "ABD"},
        {"disconnect later", 1, Change::DisconnectTarget, 3, "ABC", "ABC"},
        {"disconnect earlier", 2, Change::DisconnectTarget, 0, "ABCD", "BCD"},
        {"destroy next", 1, Change::DestroyTarget, 2, "ABD", "ABD"},
        {"destroy own listener", 1, Change::DestroyTarget, 1, "ABCD", "ACD"},
        {"destroy last from last", 3, Change::DestroyTarget, 3, "ABCD", "ABC"},
        {"connect by a middle handler", 1, Change::ConnectTarget, 4, "ABCDE", "ABCDE"},
        {"connect by the last handler", 3, Change::ConnectTarget, 4, "ABCD", "ABCDE"},
        {"connect an already linked one", 1, Change::ConnectTarget, 0, "ABCD", "ABCD"},
        {"nested emit ends the outer one", 1, Change::EmitAgain, 0, "ABABCD", "ABCD"},
        {"nested emit from the last", 3, Change::EmitAgain, 0, "ABCDABCD", "ABCD"},
    };
    const uint64_t liveBefore = SignalNodePool::Get().GetLiveNodeCount();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<std::string> journal;
        IntSignal signal;
        std::vector<std::unique_ptr<Listener>> listeners;
        for (const char* name : {"A", "B", "C", "D", "E"})
            listeners.push_back(std::make_unique<Listener>(name, journal));
        for (int i = 0; i < 4; ++i)
            Connect(listeners[i]->m_oConnection, signal);

        Listener& actor = *listeners[test.actor];
        const int target = test.target;
        switch (test.change)
        {
        case Change::DisconnectTarget:
            actor.m_fnAction = [&] { Disconnect(listeners[target]->m_oConnection, signal); };
            break;
        case Change::DestroyTarget:
            actor.m_fnAction = [&] { listeners[target].reset(); };
            break;
        case Change::ConnectTarget:
            actor.m_fnAction = [&] { Connect(listeners[target]->m_oConnection, signal); };
            break;
        case Change::EmitAgain:
            actor.m_fnAction = [&] { signal.Emit(2); };
            break;
        }
        signal.Emit(1);
        EXPECT_EQ(test.firstEmit, Join(journal));
        journal.clear();
        signal.Emit(1);
        EXPECT_EQ(test.secondEmit, Join(journal));
        EXPECT_EQ(std::string(test.secondEmit).size(), signal.GetLinkCount());
    }
    EXPECT_EQ(liveBefore, SignalNodePool::Get().GetLiveNodeCount());
}

TEST(Signal, ConnectingTwiceGivesOneLinkOnEachSide)
{
    std::vector<std::string> journal;
    Listener a("A", journal);
    IntSignal signal;
    Connect(a.m_oConnection, signal);
    Connect(a.m_oConnection, signal);
    EXPECT_EQ(1u, signal.GetLinkCount());
    EXPECT_EQ(1u, a.m_oConnection.GetLinkCount());
    signal.Emit(0);
    EXPECT_EQ("A", Join(journal));

    // Removing an absent link and linking an object to itself change nothing.
    IntSignal other;
    Disconnect(a.m_oConnection, other);
    SignalBase::LinkPair(signal, signal);
    EXPECT_EQ(1u, signal.GetLinkCount());
    EXPECT_FALSE(signal.IsLinkedTo(&signal));
    Disconnect(a.m_oConnection, signal);
    EXPECT_EQ(0u, signal.GetLinkCount());
    EXPECT_EQ(0u, a.m_oConnection.GetLinkCount());
}

TEST(Signal, DestroyingASignalLeavesItsConnectionsUnlinkedAndReusable)
{
    std::vector<std::string> journal;
    Listener a("A", journal), b("B", journal);
    auto doomed = std::make_unique<IntSignal>();
    Connect(a.m_oConnection, *doomed);
    Connect(b.m_oConnection, *doomed);
    IntSignal survivor;
    Connect(a.m_oConnection, survivor);
    EXPECT_EQ(2u, a.m_oConnection.GetLinkCount());

    doomed.reset();
    EXPECT_EQ(1u, a.m_oConnection.GetLinkCount());
    EXPECT_EQ(0u, b.m_oConnection.GetLinkCount());

    IntSignal next;
    Connect(b.m_oConnection, next);
    next.Emit(0);
    survivor.Emit(0);
    EXPECT_EQ("BA", Join(journal));
}

TEST(Signal, DestroyingAConnectionRemovesItFromEverySignal)
{
    std::vector<std::string> journal;
    auto a = std::make_unique<Listener>("A", journal);
    Listener b("B", journal);
    IntSignal first, second;
    Connect(a->m_oConnection, first);
    Connect(a->m_oConnection, second);
    Connect(b.m_oConnection, first);
    Connect(b.m_oConnection, second);

    a.reset();
    EXPECT_EQ(1u, first.GetLinkCount());
    EXPECT_EQ(1u, second.GetLinkCount());
    first.Emit(0);
    second.Emit(0);
    EXPECT_EQ("BB", Join(journal));
}

TEST(Signal, DestroyingTheSignalFromItsOwnHandlerEndsTheEmit)
{
    std::vector<std::string> journal;
    Listener a("A", journal, 5), b("B", journal, 6), c("C", journal, 7);
    auto signal = std::make_unique<IntSignal>();
    Connect(a.m_oConnection, *signal);
    Connect(b.m_oConnection, *signal);
    Connect(c.m_oConnection, *signal);
    b.m_fnAction = [&] { signal.reset(); };

    EXPECT_EQ(5, signal->Emit(0)); // B's answer arrives after the signal is gone: not combined
    EXPECT_EQ("AB", Join(journal));
    EXPECT_EQ(0u, a.m_oConnection.GetLinkCount());
    EXPECT_EQ(0u, c.m_oConnection.GetLinkCount());
}

TEST(Signal, EachHandlerReceivesItsOwnCopyOfARecordArgument)
{
    struct Mutator
    {
        std::vector<std::string> m_vSeen;
        void OnText(std::string text)
        {
            m_vSeen.push_back(text);
            text += " changed";
        }
    };
    Mutator first, second;
    SignalConnection<void, std::string> c1(&first, &Mutator::OnText), c2(&second, &Mutator::OnText);
    Signal<void, std::string> signal;
    Connect(c1, signal);
    Connect(c2, signal);

    const std::string text = "Stage 12 finish";
    signal.Emit(text);
    ASSERT_EQ(1u, first.m_vSeen.size());
    ASSERT_EQ(1u, second.m_vSeen.size());
    EXPECT_EQ(text, first.m_vSeen[0]);
    EXPECT_EQ(text, second.m_vSeen[0]);
    EXPECT_EQ("Stage 12 finish", text);

    std::string movable = "rvalue text";
    signal.Emit(std::move(movable));
    EXPECT_EQ("rvalue text", first.m_vSeen[1]);
    EXPECT_EQ("rvalue text", second.m_vSeen[1]);
}

TEST(Signal, ConstHandlersAndVoidSignalsWithSeveralArguments)
{
    struct Reader
    {
        int32_t m_iBase = 100;
        int32_t Sum(int32_t a, int32_t b) const { return m_iBase + a + b; }
    };
    const Reader reader;
    SignalConnection<int32_t, int32_t, int32_t> connection;
    EXPECT_FALSE(connection.IsBound());
    connection.Bind(&reader, &Reader::Sum);
    EXPECT_TRUE(connection.IsBound());
    Signal<int32_t, int32_t, int32_t> signal;
    Connect(connection, signal);
    EXPECT_EQ(103, signal.Emit(1, 2));

    struct Sink
    {
        int32_t m_iTotal = 0;
        void Take(int8_t a, int16_t b, uint32_t c, float d, uint64_t e) { m_iTotal = a + b + int32_t(c) + int32_t(d) + int32_t(e); }
    };
    Sink sink;
    SignalConnection<void, int8_t, int16_t, uint32_t, float, uint64_t> five(&sink, &Sink::Take);
    Signal<void, int8_t, int16_t, uint32_t, float, uint64_t> fiveSignal;
    Connect(five, fiveSignal);
    fiveSignal.Emit(1, 2, 3, 4.0f, 5);
    EXPECT_EQ(15, sink.m_iTotal);
}

TEST(Signal, AnUnboundConnectionIsPassedOverWithAReport)
{
    twktest::ResetFoundationState();
    twktest::CapturedLog log;
    std::vector<std::string> journal;
    Listener a("A", journal, 4);
    IntConnection unbound;
    IntSignal signal;
    Connect(a.m_oConnection, signal);
    Connect(unbound, signal);

    EXPECT_EQ(4, signal.Emit(0));
    EXPECT_EQ("A", Join(journal));
    EXPECT_TRUE(log.Contains("ASSERT ! SignalConnection: connected without a handler; passed over ("));
    twktest::ResetFoundationState();
}

TEST(Signal, EveryLinkTakesOneNodePerSideAndGivesThemBack)
{
    SignalNodePool& pool = SignalNodePool::Get();
    const uint64_t before = pool.GetLiveNodeCount();
    {
        std::vector<std::string> journal;
        Listener a("A", journal), b("B", journal);
        IntSignal signal;
        EXPECT_EQ(before + 3, pool.GetLiveNodeCount()); // three heads
        Connect(a.m_oConnection, signal);
        Connect(b.m_oConnection, signal);
        EXPECT_EQ(before + 7, pool.GetLiveNodeCount());
        Disconnect(a.m_oConnection, signal);
        EXPECT_EQ(before + 5, pool.GetLiveNodeCount());
    }
    EXPECT_EQ(before, pool.GetLiveNodeCount());
}

TEST(Signal, PackedFloatsRoundTrip)
{
    const float values[][2] = {{0.0f, 0.0f}, {640.5f, -12.25f}, {-1.0f, 1e30f}};
    for (const auto& pair : values)
    {
        float x = 1, y = 1;
        Signal_UnpackFloats(Signal_PackFloats(pair[0], pair[1]), x, y);
        EXPECT_EQ(pair[0], x);
        EXPECT_EQ(pair[1], y);
    }
    float one = 1.0f;
    uint32_t bits;
    std::memcpy(&bits, &one, sizeof(bits));
    EXPECT_EQ(static_cast<uint64_t>(bits), Signal_PackFloats(1.0f, 0.0f));
    EXPECT_EQ(static_cast<uint64_t>(bits) << 32, Signal_PackFloats(0.0f, 1.0f));
}
