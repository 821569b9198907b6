#include "career/contract/contracttools.h"

#include "career/training/gm2_cgameprocess_trainer.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "manager/gm2_tablerows.h"

#include <string>

namespace ContractTools
{
void FireCyclist(DBS_CDatabase* _poDatabase, GM2_CGameProcess_Trainer* _poTrainer, int32_t _iCyclistId, int32_t _iCompensation)
{
    if (_poDatabase == nullptr || _poTrainer == nullptr)
    {
        TWK_ASSERT_AS(2, false, "falsex", "FireCyclist : Invlid parameters");
        return;
    }
    const int32_t team = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId);
    const int32_t contract = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDcontract).iGet(EROW_Key, _iCyclistId);
    const int32_t next = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDnext_contract).iGet(EROW_Key, _iCyclistId);
    DBS_CAccessor keys(_poDatabase, DYN_contract_cyclist_IDcontract_cyclist);
    DBS_CAccessor teams(_poDatabase, DYN_contract_cyclist_fkIDteam);
    // The current contract, and a next-season contract with the same team.
    const bool dropNext = next > 0 && next != contract && teams.iGet(EROW_Key, next) == team;
    GM2_DeleteTableRowsWhere(_poDatabase, DYN_contract_cyclist, [&](int32_t _iRow) {
        const int32_t key = keys.iGet(EROW_Index, _iRow);
        return (contract > 0 && key == contract) || (dropNext && key == next);
    });
    DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDcontract).iSet(EROW_Key, _iCyclistId, 0);
    if (dropNext)
        DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDnext_contract).iSet(EROW_Key, _iCyclistId, 0);
    DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDteam).iSet(EROW_Key, _iCyclistId, DYN_team_LOOSER_TEAM);
    if (DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDstaff_trainer).iGet(EROW_Key, _iCyclistId) > 0)
        _poTrainer->m_fn_vSetCyclistCoach(0, _iCyclistId, false);
    const std::string name = DBS_CAccessor(_poDatabase, DYN_cyclist_gene_sz_firstlastname).szGet(EROW_Key, _iCyclistId);
    RegSignal_AddFinanceLine::Fire(s_iFireFinanceKind, name.c_str(), -_iCompensation);
}

int32_t GetNumRidersInTeam(DBS_CDatabase* _poDatabase, int32_t _iTeamId, bool _bActive)
{
    if (_poDatabase == nullptr)
        return 0;
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor teams(_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor active(_poDatabase, DYN_contract_cyclist_value_b_active);
    DBS_CAccessor ends(_poDatabase, DYN_contract_cyclist_iYearEnd);
    int32_t count = 0;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == _iTeamId &&
            (_bActive ? active.iGet(EROW_Index, row) == 1 : ends.iGet(EROW_Index, row) > year))
            ++count;
    return count;
}
} // namespace ContractTools
