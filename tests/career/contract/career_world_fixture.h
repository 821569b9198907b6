#pragma once
// A new career on the mini world (the career harness), with the foundation and the registered
// signals reset around each test and the shared generator seeded.
#include "career/support/career_harness.h"

#include "database/dbs_caccessor.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace twkcareer
{
class CareerWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        RegSignal_ResetAll();
        Random_SeedSharedGenerator(11);
        m_poCareer = std::make_unique<CareerHarness>(5);
        m_poCareer->NewCareer();
        m_poDb = &m_poCareer->Database();
    }
    void TearDown() override
    {
        m_poCareer.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
        Random_ResetSharedGenerator();
    }
    int32_t Get(int32_t _iColumn, int32_t _iKey) { return DBS_CAccessor(m_poDb, _iColumn).iGet(EROW_Key, _iKey); }
    void Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue) { DBS_CAccessor(m_poDb, _iColumn).iSet(EROW_Key, _iKey, _iValue); }

    std::unique_ptr<CareerHarness> m_poCareer;
    DBS_CDatabase* m_poDb = nullptr;
};
} // namespace twkcareer
