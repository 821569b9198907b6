#include "platform/notifier.h"

#include <atomic>
#include <cstdio>

namespace
{
class StderrNotifier final : public Platform_INotifier
{
public:
    void ShowError(const std::string& title, const std::string& text) override
    {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
    }
};

StderrNotifier g_oDefaultNotifier;
std::atomic<Platform_INotifier*> g_poNotifier{nullptr};
}

Platform_INotifier& Platform_GetNotifier()
{
    Platform_INotifier* notifier = g_poNotifier.load(std::memory_order_acquire);
    return notifier ? *notifier : g_oDefaultNotifier;
}

Platform_INotifier* Platform_SetNotifier(Platform_INotifier* notifier)
{
    Platform_INotifier* previous = g_poNotifier.exchange(notifier, std::memory_order_acq_rel);
    return previous ? previous : &g_oDefaultNotifier;
}

void Platform_ShowError(const std::string& title, const std::string& text)
{
    Platform_GetNotifier().ShowError(title, text);
}
