#pragma once
// A handle on one cell of a table: a column and a row index of that column (-1 = no row).
// Tables fill it (DBS_CTable::GetCell); accessors and conditions read and write through it.
// A cell without column or without row reads 0, 0.0, the empty text or an empty list, and
// writes through it change nothing.
#include <cstdint>

class DBS_CColumn;

class DBS_CCell
{
public:
    DBS_CCell() = default;
    DBS_CCell(DBS_CColumn* column, int32_t rowIndex) : m_poColumn(column), m_iRowIndex(rowIndex) {}

    bool IsValid() const { return m_poColumn != nullptr && m_iRowIndex != -1; }

    int32_t iGet() const;
    float fGet() const;
    double dGet() const;
    const char* szGet() const;
    int32_t GetListSize() const;
    int32_t iListGet(int32_t element) const;
    float fListGet(int32_t element) const;

    void iSet(int32_t value, bool noMark) const;
    void fSet(float value, bool noMark) const;
    void szSet(const char* text, bool noMark) const;
    void SetListSize(int32_t count, bool noMark) const;
    void iListSet(int32_t element, int32_t value, bool noMark) const;
    void fListSet(int32_t element, float value, bool noMark) const;

    DBS_CColumn* m_poColumn = nullptr;
    int32_t m_iRowIndex = -1;
};
