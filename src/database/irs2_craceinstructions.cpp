#include "database/irs2_craceinstructions.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <algorithm>

IRS2_CRaceInstructions::IRS2_CRaceInstructions()
{
    SetDefault();
}

void IRS2_CRaceInstructions::SetDefault()
{
    m_aiValues[0] = 0;
    m_aiValues[1] = 0;
    m_aiValues[2] = DEFAULT_TACTIC;
    m_aiValues[3] = 0;
    m_vecOrders.assign(1, DEFAULT_ORDER);
}

int32_t IRS2_CRaceInstructions::GetValue(int32_t _iIndex) const
{
    return _iIndex >= 0 && _iIndex < NUM_VALUES ? m_aiValues[_iIndex] : 0;
}

void IRS2_CRaceInstructions::SetValue(int32_t _iIndex, int32_t _iValue)
{
    if (_iIndex >= 0 && _iIndex < NUM_VALUES)
        m_aiValues[_iIndex] = _iValue;
}

void IRS2_CRaceInstructions::SetOrders(const std::vector<int32_t>& _vecOrders)
{
    m_vecOrders.clear();
    for (int32_t order : _vecOrders)
    {
        const bool duplicate = HasOrder(order);
        TWK_CHECK(!duplicate, String_Format("Duplicate race order %d", order));
        if (!duplicate)
            m_vecOrders.push_back(order);
    }
}

bool IRS2_CRaceInstructions::HasOrder(int32_t _iOrderId) const
{
    return std::find(m_vecOrders.begin(), m_vecOrders.end(), _iOrderId) != m_vecOrders.end();
}
