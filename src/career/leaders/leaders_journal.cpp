#include "career/leaders/leaders_journal.h"

#include "foundation/timer_ctime.h"
#include "manager/gm2_cprocessstandin.h"

#include <vector>

void Leaders_Journal(const char* _szSlot, const std::string& _sSignal, const Timer_CTime* _poDate)
{
    std::vector<std::string>* journal = GM2_CProcessStandIn::GetJournal();
    if (journal == nullptr)
        return;
    std::string entry = std::string(_szSlot) + "." + _sSignal;
    if (_poDate != nullptr)
        entry += " " + std::to_string(_poDate->GetYear()) + "-" + std::to_string(_poDate->GetMonth()) + "-" +
                 std::to_string(_poDate->GetDay());
    journal->push_back(entry);
}
