#pragma once
// Background work of the services (the statistics posts): each job is handed to the installed
// poster (the worker job queue, lowest priority). Without a poster a job is dropped, as without a
// job queue. The pending count lets the exit wait until the posted jobs have run.
#include <cstdint>
#include <functional>

using Services_Job = std::function<void()>;
// Runs or queues the job; the job must run exactly once.
using Services_JobPoster = std::function<void(Services_Job)>;

void Services_SetJobPoster(Services_JobPoster _pfnPoster);
// False when the job was dropped (no poster).
bool Services_PostJob(Services_Job _pfnJob);
int32_t Services_GetPendingJobs();
// Waits, looking every 100 ms, until no posted job is pending.
void Services_WaitForJobs();
