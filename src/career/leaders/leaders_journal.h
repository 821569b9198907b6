#pragma once
// The manager's run journal (run-order tests, the career driver's trace): while one is installed
// the leaders' processes write "<slot>.<signal>[ <date>]" into it, as the stand-ins do.
#include <string>

class Timer_CTime;

void Leaders_Journal(const char* _szSlot, const std::string& _sSignal, const Timer_CTime* _poDate = nullptr);
