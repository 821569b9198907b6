#pragma once
// The race journal as the journal script library reaches it: the journal process of the career,
// pro-cyclist and single-race modes builds the page and holds its texts (the manager answers it
// through m_fn_poGetJournal). Getters answer what the last build left.
#include <cstdint>
#include <string>

class GM2_IJournal
{
public:
    virtual ~GM2_IJournal() = default;
    // Composes every text for the current stage.
    virtual void BuildJournal() = 0;
    virtual std::string GetRacePresentation() const = 0;
    virtual std::string GetStagePresentation() const = 0;
    virtual std::string GetStageFavorites() const = 0;
    virtual std::string GetJournalistBet() const = 0;
    // Computed on each call, the flag as the journal defines it.
    virtual std::string GetQueenStageInfo(int32_t _iRaceId, int32_t _iFlag) = 0;
    virtual int32_t GetInterviewedRider() const = 0;
    // Question or answer 0 or 1.
    virtual std::string GetInterviewQuestion(int32_t _iIndex) const = 0;
    virtual std::string GetInterviewAnswer(int32_t _iIndex) const = 0;
    virtual std::string GetAdversaryName() const = 0;
};
