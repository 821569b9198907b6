#pragma once
// Helpers on a game database's contracts that the scripts and the reserve teams call.
//
//   FireCyclist          ends a rider's current contract at once: the contract row is deleted,
//                        the rider goes to DYN_team_LOOSER_TEAM without a contract, leaves his
//                        coach (through the Trainer process) and the team books minus the
//                        compensation (finance line 5503, labelled with his full name). A contract
//                        he had already signed with the same team for next season goes too, so a
//                        fired rider does not come back at the inter-season. A missing database or
//                        Trainer process is reported and changes nothing.
//   GetNumRidersInTeam   the team's contracts: with the flag its current ones (active), without it
//                        those that run past the current year.
#include <cstdint>

class DBS_CDatabase;
class GM2_CGameProcess_Trainer;

namespace ContractTools
{
inline constexpr int32_t s_iFireFinanceKind = 5503;

void FireCyclist(DBS_CDatabase* _poDatabase, GM2_CGameProcess_Trainer* _poTrainer, int32_t _iCyclistId, int32_t _iCompensation);
int32_t GetNumRidersInTeam(DBS_CDatabase* _poDatabase, int32_t _iTeamId, bool _bActive);
} // namespace ContractTools
