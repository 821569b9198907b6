#include "app/game_vocabulary.h"

namespace GameVocabulary
{
std::string RaceStatHeaderLine()
{
    std::string sLine;
    for (int32_t iColumn = 0; iColumn < RaceStat_Count; ++iColumn)
    {
        sLine += g_aszRaceStatColumns[static_cast<size_t>(iColumn)];
        sLine += '\t';
    }
    return sLine;
}
}  // namespace GameVocabulary
