#include "platform/clock.h"
#include "platform/notifier.h"

#include <gtest/gtest.h>

namespace
{
uint32_t g_uiFake = 0;
uint32_t FakeTicks() { return g_uiFake; }
}

TEST(Clock, InjectedSourceIsUsedAndWrapsLikeA32BitCounter)
{
    g_uiFake = 0xFFFFFFF0u;
    Platform_TickSource previous = Platform_SetTickSource(&FakeTicks);
    const uint32_t start = Platform_TickMs();
    g_uiFake += 0x20; // wraps
    EXPECT_EQ(0x20u, Platform_TickMs() - start);
    Platform_SetTickSource(previous);
    const uint32_t a = Platform_TickMs();
    EXPECT_LE(Platform_TickMs() - a, 1000u);
}

TEST(Notifier, DefaultNeverBlocksAndCanBeReplaced)
{
    struct Recorder final : Platform_INotifier
    {
        int calls = 0;
        void ShowError(const std::string&, const std::string&) override { ++calls; }
    } recorder;
    Platform_ShowError("title", "text"); // default: stderr, returns at once
    Platform_INotifier* previous = Platform_SetNotifier(&recorder);
    Platform_ShowError("title", "text");
    EXPECT_EQ(1, recorder.calls);
    Platform_SetNotifier(previous);
    EXPECT_NE(&recorder, &Platform_GetNotifier());
}
