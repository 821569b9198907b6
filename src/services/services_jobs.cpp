#include "services/services_jobs.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
std::mutex s_oLock;
Services_JobPoster s_pfnPoster;
std::atomic<int32_t> s_iPending{0};
}  // namespace

void Services_SetJobPoster(Services_JobPoster _pfnPoster)
{
    std::lock_guard<std::mutex> oGuard(s_oLock);
    s_pfnPoster = std::move(_pfnPoster);
}

bool Services_PostJob(Services_Job _pfnJob)
{
    Services_JobPoster pfnPoster;
    {
        std::lock_guard<std::mutex> oGuard(s_oLock);
        pfnPoster = s_pfnPoster;
    }
    if (!pfnPoster)
        return false;
    ++s_iPending;
    pfnPoster([pfnJob = std::move(_pfnJob)]() {
        pfnJob();
        --s_iPending;
    });
    return true;
}

int32_t Services_GetPendingJobs()
{
    return s_iPending.load();
}

void Services_WaitForJobs()
{
    while (s_iPending.load() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}
