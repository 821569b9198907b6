#include "manager/gm2_cjournallibrary.h"

#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_gamelinks.h"
#include "manager/gm2_ijournal.h"
#include "scriptlib/scriptlib_binding.h"

#include <string>

namespace
{
bool s_bBound = false;

GM2_IJournal* JournalOf(void* _pvUser)
{
    return static_cast<GM2_CJournalLibrary*>(_pvUser)->GetJournal();
}

int32_t IntParam(uint32_t n, const Net_CArgument* p, uint32_t i)
{
    return ScriptLib_GetParam(n, p, i).Get_i32Value();
}

void SetText(Net_CArgument* _poResult, const std::string& _sText)
{
    if (_poResult != nullptr)
        _poResult->SetString(_sText.c_str());
}

// A getter of a text of the journal: the empty text without a journal.
template <std::string (GM2_IJournal::*Getter)() const>
void TextGetter(void* u, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    const GM2_IJournal* journal = JournalOf(u);
    SetText(r, journal != nullptr ? (journal->*Getter)() : std::string());
}

void Build(void* u, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument*)
{
    if (GM2_IJournal* journal = JournalOf(u))
        journal->BuildJournal();
}

void QueenStage(void* u, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    GM2_IJournal* journal = JournalOf(u);
    SetText(r, journal != nullptr ? journal->GetQueenStageInfo(IntParam(n, p, 0), IntParam(n, p, 1)) : std::string());
}

void InterviewedRider(void* u, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* r)
{
    const GM2_IJournal* journal = JournalOf(u);
    if (r != nullptr)
        r->SetInt(journal != nullptr ? journal->GetInterviewedRider() : 0);
}

// Question or answer n: the second one for 1, the first one for any other value.
void Question(void* u, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    const GM2_IJournal* journal = JournalOf(u);
    SetText(r, journal != nullptr ? journal->GetInterviewQuestion(IntParam(n, p, 0) == 1 ? 1 : 0) : std::string());
}

void Answer(void* u, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    const GM2_IJournal* journal = JournalOf(u);
    SetText(r, journal != nullptr ? journal->GetInterviewAnswer(IntParam(n, p, 0) == 1 ? 1 : 0) : std::string());
}

constexpr ScriptLib_SFunction JOURNAL_FUNCTIONS[] = {
    {"Journal_BuildJournal", &Build},
    {"Journal_GetRacePresentationLoc", &TextGetter<&GM2_IJournal::GetRacePresentation>},
    {"Journal_GetStagePresentationLoc", &TextGetter<&GM2_IJournal::GetStagePresentation>},
    {"Journal_GetStageFavoritesLoc", &TextGetter<&GM2_IJournal::GetStageFavorites>},
    {"Journal_GetJournalistBet", &TextGetter<&GM2_IJournal::GetJournalistBet>},
    {"Journal_GetQueenStageInfo", &QueenStage},
    {"Journal_GetITWRider", &InterviewedRider},
    {"Journal_GetITWQuestion", &Question},
    {"Journal_GetITWAnswer", &Answer},
    {"Journal_GetAdvName", &TextGetter<&GM2_IJournal::GetAdversaryName>},
};
}

GM2_IJournal* GM2_CJournalLibrary::GetJournal() const
{
    GM2_CAbstractGameManager* manager = GM2_GetCurrentGameManager();
    return manager != nullptr ? manager->m_fn_poGetJournal() : nullptr;
}

std::span<const ScriptLib_SFunction> GM2_CJournalLibrary::GetFunctions()
{
    return JOURNAL_FUNCTIONS;
}

int32_t GM2_CJournalLibrary::Register(VM_CMemory& _oMemory, GM2_CJournalLibrary* _poLibrary)
{
    return ScriptLib_LinkFunctions(_oMemory, _poLibrary, JOURNAL_FUNCTIONS);
}

int32_t GM2_CJournalLibrary::BindOnce(VM_CMemory& _oMemory)
{
    static GM2_CJournalLibrary s_oLibrary;
    if (s_bBound)
        return 0;
    s_bBound = true;
    return Register(_oMemory, &s_oLibrary);
}

bool GM2_CJournalLibrary::IsBound()
{
    return s_bBound;
}

void GM2_CJournalLibrary::ResetForTests()
{
    s_bBound = false;
}
