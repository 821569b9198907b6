#pragma once
// The headless stand-ins of the layers the game object reaches: a stage application without
// frames or window, a game world without a scene, and the silent sound device. They show
// nothing and invent no result: updates only count, queries answer the neutral value. The game
// object runs on them when there is no display or when "--headless" is given (the log names
// them), and in tests.
#include "app/game_interfaces.h"

class Game_CHeadlessStageApplication final : public Game_IStageApplication
{
public:
    void Update(float _fDeltaTime) override
    {
        ++m_iUpdates;
        m_fLastDeltaTime = _fDeltaTime;
    }
    std::vector<Game_IStageFrame*> GetFrames() override { return m_apoFrames; }
    Game_SFrameTiming& GetTiming() override { return m_oTiming; }
    void Shutdown() override { m_bShutDown = true; }
    void* GetWindowHandle() const override { return nullptr; }

    // Frames added by tests or by a view that runs without a window (not owned).
    void AddFrame(Game_IStageFrame* _poFrame) { m_apoFrames.push_back(_poFrame); }
    int32_t GetUpdateCount() const { return m_iUpdates; }
    float GetLastDeltaTime() const { return m_fLastDeltaTime; }
    bool IsShutDown() const { return m_bShutDown; }

private:
    Game_SFrameTiming m_oTiming;
    std::vector<Game_IStageFrame*> m_apoFrames;
    int32_t m_iUpdates = 0;
    float m_fLastDeltaTime = 0.0f;
    bool m_bShutDown = false;
};

class Game_CHeadlessGameWorld final : public Game_IGameWorld
{
public:
    void ResetPhotoCounter() override { m_iPhotoCounter = 0; }
    void Release() override { m_bReleased = true; }
    int32_t GetPhotoCounter() const { return m_iPhotoCounter; }
    void SetPhotoCounter(int32_t _iCounter) { m_iPhotoCounter = _iCounter; }
    bool IsReleased() const { return m_bReleased; }

private:
    int32_t m_iPhotoCounter = 0;
    bool m_bReleased = false;
};

// The silent sound device: every operation does nothing and answers false or 0.
class Game_CSilentSoundDevice final : public Game_ISoundDevice
{
public:
    bool Open(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return false; }
    void Update(uint32_t) override {}
    bool IsSilent() const override { return true; }
};
