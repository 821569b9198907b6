#pragma once
// The reports (assertion handler, level 1) written to the program log since the last Clear.
#include "manager_test_support.h"
#include "foundation/cassert.h"
#include "support/test_support.h"

#include <algorithm>
#include <string>

namespace twkyoung
{
class ReportLog
{
public:
    ReportLog() { CAssert::ResetForTests(); }
    ~ReportLog() { CAssert::ResetForTests(); }
    std::string Text() const
    {
        const std::string text = m_oLog.Text();
        return text.substr(std::min(m_uiStart, text.size()));
    }
    void Clear() { m_uiStart = m_oLog.Text().size(); }
    bool Contains(const std::string& _sNeedle) const { return Text().find(_sNeedle) != std::string::npos; }
    size_t CountContaining(const std::string& _sNeedle) const { return twktest::CountOf(Text(), _sNeedle); }
    // Reports of level 1 (the game goes on after them).
    size_t Count() const { return CountContaining(std::string(CAssert::LevelLabel(1)) + " ! "); }
    // The reports the new-rider processes and the reserve teams can give.
    size_t CountOurs() const
    {
        size_t count = 0;
        for (const char* message : {"m_fn_vRetrieveCharacsGenerator", "Failed to load file type rider", "Potential not found",
                                    "Unhandled carac", "sum of proba", "Out of bounds", "Wrong age for young rider",
                                    "There are not enough", "Pas de liste", "Cyclist not loaded", "No u23 link",
                                    "DevTeam link"})
            count += CountContaining(message);
        return count;
    }

private:
    twktest::CapturedLog m_oLog;
    size_t m_uiStart = 0;
};
} // namespace twkyoung
