#pragma once
// Start-up of the database harnesses: error boxes go nowhere and each check reports once.
#include "foundation/cassert.h"
#include "platform/notifier.h"

#include <string>

inline void Fuzz_Quiet()
{
    class SilentNotifier final : public Platform_INotifier
    {
    public:
        void ShowError(const std::string&, const std::string&) override {}
    };
    static SilentNotifier notifier;
    Platform_SetNotifier(&notifier);
    CAssert::s_iMaxReports = 1;
}
