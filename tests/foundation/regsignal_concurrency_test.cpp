// Several threads fire, connect, disconnect and destroy listeners of one registered signal at
// once. Runs as an ordinary test; built with -DTWK_SANITIZE=thread it checks the locking.
#include "foundation/regsignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
TWK_REGSIGNAL(ConcurrencyProbe, int32_t, int32_t)

constexpr int THREAD_COUNT = 4;
constexpr int ITERATIONS = 300;

// One per thread. Its handlers run on whichever thread fires, always under the signal's lock.
struct ThreadListener
{
    explicit ThreadListener(int32_t id) : m_iId(id)
    {
        m_oMain.Bind(this, &ThreadListener::OnMain);
        m_oInner.Bind(this, &ThreadListener::OnInner);
    }

    // Answers id + 1; asked with 1, it also changes links and fires again from inside.
    int32_t OnMain(int32_t depth)
    {
        m_aCalls.fetch_add(1, std::memory_order_relaxed);
        if (depth == 1)
        {
            if (m_oInner.GetLinkCount() == 0)
                RegSignal_ConcurrencyProbe::Connect(m_oInner);
            else
                RegSignal_ConcurrencyProbe::Disconnect(m_oInner);
            const int32_t inner = RegSignal_ConcurrencyProbe::Fire(0);
            if (inner <= 0)
                m_aBadAnswers.fetch_add(1, std::memory_order_relaxed);
        }
        return m_iId + 1;
    }
    int32_t OnInner(int32_t) { return m_iId + 1; }

    const int32_t m_iId;
    std::atomic<int32_t> m_aCalls{0};
    std::atomic<int32_t> m_aBadAnswers{0};
    RegSignal_ConcurrencyProbe::Connection m_oMain;
    RegSignal_ConcurrencyProbe::Connection m_oInner;
};

struct Temporary
{
    int32_t Answer(int32_t) { return 7; }
};
}

TEST(RegSignalConcurrency, FireConnectDisconnectFromSeveralThreads)
{
    RegSignal_ConcurrencyProbe::Get().Reset();
    const uint64_t nodesBefore = SignalNodePool::Get().GetLiveNodeCount();
    std::vector<std::unique_ptr<ThreadListener>> listeners;
    for (int32_t id = 0; id < THREAD_COUNT; ++id)
        listeners.push_back(std::make_unique<ThreadListener>(id));

    std::atomic<int32_t> badAnswers{0};
    std::vector<std::thread> threads;
    for (int32_t id = 0; id < THREAD_COUNT; ++id)
    {
        threads.emplace_back([&, id] {
            ThreadListener& own = *listeners[static_cast<size_t>(id)];
            Temporary temporary;
            for (int i = 0; i < ITERATIONS; ++i)
            {
                RegSignal_ConcurrencyProbe::Connect(own.m_oMain);
                // While its own listener is linked, every answer is some listener's id + 1.
                if (RegSignal_ConcurrencyProbe::Fire(i % 3 == 0 ? 1 : 0) <= 0)
                    badAnswers.fetch_add(1);
                {
                    // Destroyed while still linked and while other threads fire.
                    RegSignal_ConcurrencyProbe::Connection passing(&temporary, &Temporary::Answer);
                    RegSignal_ConcurrencyProbe::Connect(passing);
                    if (i % 2 == 0)
                        RegSignal_ConcurrencyProbe::Fire(0);
                }
                RegSignal_ConcurrencyProbe::Disconnect(own.m_oMain);
                RegSignal_ConcurrencyProbe::Fire(0);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(0, badAnswers.load());
    for (const auto& listener : listeners)
    {
        EXPECT_GE(listener->m_aCalls.load(), ITERATIONS);
        EXPECT_EQ(0, listener->m_aBadAnswers.load());
        EXPECT_EQ(0u, listener->m_oMain.GetLinkCount());
    }
    // Inner connections may still be linked; destroying the listeners unlinks them.
    listeners.clear();
    EXPECT_EQ(0u, RegSignal_ConcurrencyProbe::Get().GetConnectionCount());
    EXPECT_EQ(0, RegSignal_ConcurrencyProbe::Fire(1));
    EXPECT_EQ(nodesBefore, SignalNodePool::Get().GetLiveNodeCount());
}
