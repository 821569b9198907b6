#include "app/gfapplication.h"

#include "foundation/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
double s_dNow = 0.0;
double FakeClock()
{
    return s_dNow;
}

// Records the frame driver's signals in the order they fire.
struct Recorder
{
    Recorder()
    {
        RegSignal_FrameStats::Connect(stats, this, &Recorder::OnStats);
        RegSignal_SetDebugText::Connect(debug, this, &Recorder::OnDebug);
        RegSignal_FixedTickPre::Connect(pre, this, &Recorder::OnPre);
        RegSignal_FixedTick::Connect(tick, this, &Recorder::OnTick);
        RegSignal_FixedTickPost::Connect(post, this, &Recorder::OnPost);
        RegSignal_FrameUpdate::Connect(update, this, &Recorder::OnUpdate);
        RegSignal_FrameRender::Connect(render, this, &Recorder::OnRender);
        RegSignal_FramePost::Connect(framePost, this, &Recorder::OnFramePost);
        RegSignal_FrameEnd::Connect(end, this, &Recorder::OnEnd);
        for (uint32_t k = 0; k < 8; ++k)
            RegSignal_TickPhase8::Get().Connect(k, phase8[k], this, &Recorder::OnPhase8);
        for (uint32_t k = 0; k < 32; ++k)
            RegSignal_TickPhase32::Get().Connect(k, phase32[k], this, &Recorder::OnPhase32);
    }
    void OnStats() { events.push_back("stats"); }
    void OnDebug(int32_t line, const char* text) { events.push_back("debug" + std::to_string(line) + " " + text); }
    void OnPre(float) { events.push_back("pre"); }
    void OnTick(float step)
    {
        events.push_back("tick");
        ++ticks;
        if (onTick)
            onTick(step);
    }
    void OnPost(float) { events.push_back("post"); }
    void OnUpdate(float t)
    {
        events.push_back("update");
        ++frames;
        lastFrameTime = t;
        EXPECT_EQ(1, g_bInFrame);
    }
    void OnRender(float) { events.push_back("render"); }
    void OnFramePost(float) { events.push_back("framepost"); }
    void OnEnd() { events.push_back("end"); }
    void OnPhase8(float t)
    {
        phase8Order.push_back(RegSignal_TickPhase8::Get().GetIndex());
        phase8Arg = t;
    }
    void OnPhase32(float t)
    {
        phase32Order.push_back(RegSignal_TickPhase32::Get().GetIndex());
        phase32Arg = t;
    }
    size_t Count(const std::string& name) const
    {
        size_t n = 0;
        for (const std::string& e : events)
            n += e == name;
        return n;
    }

    RegSignal_FrameStats::Connection stats;
    RegSignal_SetDebugText::Connection debug;
    RegSignal_FixedTickPre::Connection pre;
    RegSignal_FixedTick::Connection tick;
    RegSignal_FixedTickPost::Connection post;
    RegSignal_FrameUpdate::Connection update;
    RegSignal_FrameRender::Connection render;
    RegSignal_FramePost::Connection framePost;
    RegSignal_FrameEnd::Connection end;
    RegisteredPhaseArray<8>::Connection phase8[8];
    RegisteredPhaseArray<32>::Connection phase32[32];

    std::vector<std::string> events;
    std::vector<uint32_t> phase8Order, phase32Order;
    float phase8Arg = 0, phase32Arg = 0, lastFrameTime = 0;
    int ticks = 0, frames = 0;
    void (*onTick)(float) = nullptr;
};

class FrameDriverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegSignal_ResetAll();
        m_pfnPrevious = GFApplication_SetClock(&FakeClock);
        s_dNow = 5.0;
        g_fFixedStep = 0.1f;
    }
    void TearDown() override
    {
        GFApplication_SetClock(m_pfnPrevious);
        g_fFixedStep = 0.0f;
        RegSignal_ResetAll();
    }
    GFApplication_Clock m_pfnPrevious = nullptr;
};

TEST_F(FrameDriverTest, TheFirstFrameIsExactlyOneStep)
{
    GFApplication app;
    Recorder rec;
    EXPECT_EQ(0, app.RunFrame());
    EXPECT_FLOAT_EQ(0.1f, app.GetFrameTime());
    EXPECT_FLOAT_EQ(0.1f, app.GetSmoothedFrameTime());
    EXPECT_EQ((std::vector<std::string>{"pre", "tick", "post", "update", "render", "framepost", "end"}), rec.events);
    EXPECT_FLOAT_EQ(0.1f, rec.lastFrameTime);
    EXPECT_EQ(0, g_bInFrame);
}

TEST_F(FrameDriverTest, APauseCountsAsOneStep)
{
    GFApplication app;
    Recorder rec;
    app.RunFrame();
    s_dNow += 3.0;
    app.RunFrame();
    EXPECT_EQ(2, rec.ticks);
    EXPECT_FLOAT_EQ(0.1f, app.GetFrameTime());
    EXPECT_FLOAT_EQ(0.1f, app.GetSmoothedFrameTime());
}

TEST_F(FrameDriverTest, AtOneHundredFramesASecondAStepRunsAboutEveryTenthFrame)
{
    GFApplication app;
    Recorder rec;
    app.RunFrame();
    rec.ticks = 0;
    rec.frames = 0;
    rec.events.clear();
    for (int i = 0; i < 200; ++i)
    {
        s_dNow += 0.01;
        app.RunFrame();
    }
    EXPECT_EQ(200, rec.frames);
    EXPECT_EQ(200u, rec.Count("end"));
    EXPECT_GE(rec.ticks, 19);
    EXPECT_LE(rec.ticks, 21);
    // The smoothing has moved towards the measured 10 ms.
    EXPECT_LT(app.GetSmoothedFrameTime(), 0.02f);
}

TEST_F(FrameDriverTest, StatisticsComeBeforeThatStepsTicksEveryTenSteps)
{
    GFApplication app;
    Recorder rec;
    for (int i = 0; i < 25; ++i)
    {
        app.RunFrame();
        s_dNow += 0.1;
    }
    EXPECT_EQ(2u, rec.Count("stats"));
    // The tenth step: statistics, the two debug texts, then its own ticks.
    size_t tenth = 0;
    int seen = 0;
    for (size_t i = 0; i < rec.events.size(); ++i)
        if (rec.events[i] == "pre" && ++seen == 10)
            tenth = i;
    ASSERT_GE(tenth, 3u);
    EXPECT_EQ("stats", rec.events[tenth - 3]);
    EXPECT_EQ("debug1 mSPF:100 Max:100 Min:100", rec.events[tenth - 2]);
    EXPECT_EQ("debug0 ", rec.events[tenth - 1]);
    EXPECT_FLOAT_EQ(100.0f, app.GetMinFrameTime());
    EXPECT_FLOAT_EQ(100.0f, app.GetMaxFrameTime());
}

TEST_F(FrameDriverTest, PhaseArraysRunOneToSevenThenZeroAndOneToThirtyOneThenZero)
{
    GFApplication app;
    Recorder rec;
    for (int i = 0; i < 40; ++i)
    {
        app.RunFrame();
        s_dNow += 1.0; // each frame is clamped to exactly one step
    }
    ASSERT_EQ(40u, rec.phase8Order.size());
    ASSERT_EQ(40u, rec.phase32Order.size());
    for (size_t i = 0; i < 40; ++i)
    {
        EXPECT_EQ((i + 1) % 8, rec.phase8Order[i]) << i;
        EXPECT_EQ((i + 1) % 32, rec.phase32Order[i]) << i;
    }
    EXPECT_FLOAT_EQ(0.8f, rec.phase8Arg);
    EXPECT_FLOAT_EQ(3.2f, rec.phase32Arg);
}

TEST_F(FrameDriverTest, AStepOfZeroOrLessRunsNoFixedStepButStillAFrame)
{
    for (float step : {0.0f, -0.1f})
    {
        SCOPED_TRACE(step);
        GFApplication app;
        Recorder rec;
        g_fFixedStep = step;
        for (int i = 0; i < 3; ++i)
        {
            app.RunFrame();
            s_dNow += 0.5;
        }
        EXPECT_EQ(0, rec.ticks);
        EXPECT_EQ(3, rec.frames);
    }
}

TEST_F(FrameDriverTest, AListenerChangingTheStepChangesThatStep)
{
    GFApplication app;
    Recorder rec;
    rec.onTick = [](float) { g_fFixedStep = 0.05f; };
    app.RunFrame(); // first frame: accumulator 0.1, the listener halves the step: two steps run
    EXPECT_EQ(2, rec.ticks);
    EXPECT_FLOAT_EQ(0.4f, rec.phase8Arg);
    EXPECT_NEAR(0.0f, app.GetAccumulator(), 1e-6f);

    Recorder zero;
    zero.onTick = [](float) { g_fFixedStep = 0.0f; };
    rec.onTick = nullptr;
    g_fFixedStep = 0.1f;
    s_dNow += 1.0;
    app.RunFrame(); // a listener setting 0 ends the steps instead of looping for ever
    EXPECT_EQ(3, rec.ticks);
}

TEST_F(FrameDriverTest, EndGameIsReturnedByEveryLaterFrameAndTheIdleSignalRunsFrames)
{
    GFApplication app;
    Recorder rec;
    EXPECT_EQ(0, RegSignal_Idle::Fire());
    EXPECT_EQ(1, rec.frames);
    RegSignal_EndGame::Fire();
    s_dNow += 0.02;
    EXPECT_EQ(1, app.RunFrame());
    EXPECT_EQ(1, RegSignal_Idle::Fire());
    EXPECT_EQ(3, rec.frames);
}

TEST_F(FrameDriverTest, ANestedFrameFromAListenerDoesNotBlock)
{
    static GFApplication* s_poApp = nullptr;
    GFApplication app;
    s_poApp = &app;
    Recorder rec;
    static int s_iDepth = 0;
    rec.onTick = [](float) {
        if (s_iDepth++ == 0)
            s_poApp->RunFrame();
    };
    app.RunFrame();
    EXPECT_EQ(2, rec.frames);
    s_poApp = nullptr;
}
}  // namespace
