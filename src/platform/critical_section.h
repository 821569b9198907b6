#pragma once
// Re-entrant lock used wherever the game guards shared state. A handler running inside a
// locked section (a signal being fired, a log being written) may take the same lock again
// on the same thread.
#include <mutex>

class CriticalSectionLock
{
public:
    CriticalSectionLock() = default;
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

    void Lock() { m_oMutex.lock(); }
    void Unlock() { m_oMutex.unlock(); }
    bool TryLock() { return m_oMutex.try_lock(); }

    // BasicLockable, so std::lock_guard / std::unique_lock work on it.
    void lock() { m_oMutex.lock(); }
    void unlock() { m_oMutex.unlock(); }
    bool try_lock() { return m_oMutex.try_lock(); }

private:
    std::recursive_mutex m_oMutex;
};

// Scoped holder of a CriticalSectionLock.
class CriticalSectionGuard
{
public:
    explicit CriticalSectionGuard(CriticalSectionLock& lock) : m_roLock(lock) { m_roLock.Lock(); }
    ~CriticalSectionGuard() { m_roLock.Unlock(); }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

private:
    CriticalSectionLock& m_roLock;
};
