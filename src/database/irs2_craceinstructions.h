#pragma once
// Race instructions of one rider: four values (the third is the tactic) and the list of orders
// (keys of the static table of simulation orders) the rider follows. The default instructions
// are the values 0, 0, 7, 0 and the single order 21. The formula libraries read the tactic and
// test for an order; the quick race simulation writes them before each evaluation.
#include <cstdint>
#include <vector>

class IRS2_CRaceInstructions
{
public:
    static constexpr int32_t NUM_VALUES = 4;
    static constexpr int32_t TACTIC_INDEX = 2;
    static constexpr int32_t DEFAULT_TACTIC = 7;
    static constexpr int32_t DEFAULT_ORDER = 21;

    IRS2_CRaceInstructions();

    // Back to the default instructions.
    void SetDefault();

    int32_t GetValue(int32_t _iIndex) const; // 0 outside 0..3
    void SetValue(int32_t _iIndex, int32_t _iValue); // ignored outside 0..3
    int32_t GetTactic() const { return m_aiValues[TACTIC_INDEX]; }
    void SetTactic(int32_t _iTactic) { m_aiValues[TACTIC_INDEX] = _iTactic; }

    int32_t GetNumOrders() const { return static_cast<int32_t>(m_vecOrders.size()); }
    const std::vector<int32_t>& GetOrders() const { return m_vecOrders; }
    // Replaces the orders; a repeated order is reported ("Duplicate race order %d") and kept once.
    void SetOrders(const std::vector<int32_t>& _vecOrders);
    bool HasOrder(int32_t _iOrderId) const;

private:
    int32_t m_aiValues[NUM_VALUES];
    std::vector<int32_t> m_vecOrders;
};
