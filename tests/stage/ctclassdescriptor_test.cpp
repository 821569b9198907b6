// Type records, counted objects and the memory report, and the registration of the stage classes.
#include "stage/ctclassdescriptor.h"
#include "stage/ctregisterstreamables.h"
#include "stage/ctstagedata.h"
#include "stage/ctstageinfo.h"

#include <gtest/gtest.h>
#include "foundation/strings.h"

#include <set>
#include <thread>

TEST(CTClassTree, RecordsNamesAndRoots)
{
    std::set<std::string> names;
    int roots = 0;
    size_t longest = 0;
    for (uint32_t i = 0; i < CTClassTree::RECORD_COUNT; ++i)
    {
        const CTClassDescriptor* record = CTClassTree::GetRecord(i);
        names.insert(record->GetName());
        roots += record->GetParent() == nullptr;
        size_t chain = 0;
        for (const CTClassDescriptor* r = record; r; r = r->GetParent())
            ++chain;
        longest = std::max(longest, chain);
    }
    EXPECT_EQ(CTClassTree::GetRecord(CTClassTree::RECORD_COUNT), nullptr);
    EXPECT_EQ(names.size(), 186u);
    EXPECT_EQ(roots, 28);
    EXPECT_EQ(longest, 6u);
    std::vector<std::string> chain;
    for (const CTClassDescriptor* r = CTClassTree::Find("CTMonumentRoadPoint"); r; r = r->GetParent())
        chain.push_back(r->GetName());
    EXPECT_EQ(chain, (std::vector<std::string>{"CTMonumentRoadPoint", "CTRoadPoint", "CTCubicBezierMainControlPoint",
                                               "CTSelectableBaseObject", "CTBaseObject", "CTStreamable"}));
    chain.clear();
    for (const CTClassDescriptor* r = CTClassTree::Find("CTRoadSpline"); r; r = r->GetParent())
        chain.push_back(r->GetName());
    EXPECT_EQ(chain, (std::vector<std::string>{"CTRoadSpline", "CTPathSpline", "CTStreamable"}));
}

TEST(CTClassTree, KindTestsCompareRecordsNotNames)
{
    const CTClassDescriptor* first = CTClassTree::Find("CTAbstractLandscapeTreeMap");
    const CTClassDescriptor* second = CTClassTree::Find("CTAbstractLandscapeTreeMap#2");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetName(), second->GetName());
    EXPECT_TRUE(CTClassTree::Find("CTHeightMap")->IsKindOf(first));
    EXPECT_FALSE(CTClassTree::Find("CTHeightMap")->IsKindOf(second));
    EXPECT_TRUE(CTClassTree::Find("CTTerraformMap")->IsKindOf(second));

    CTSmartPointer<CTStageData> data = new CTStageData();
    EXPECT_TRUE(CTIsKindOf(CTStageData::GetClassDescriptor(), data.Get()));
    EXPECT_TRUE(CTIsKindOf(CTStreamable::GetClassDescriptor(), data.Get()));
    EXPECT_FALSE(CTIsKindOf(CTStageInfo::GetClassDescriptor(), data.Get()));
    EXPECT_FALSE(CTIsKindOf(CTStageData::GetClassDescriptor(), nullptr));
    EXPECT_EQ(CTCastIfKindOf<CTStageInfo>(data.Get()), nullptr);
    EXPECT_EQ(CTCastIfKindOf<CTStageData>(nullptr), nullptr);
    CTSmartPointer<CTStreamable> base = new CTStreamable();
    EXPECT_FALSE(CTIsKindOf(CTStageData::GetClassDescriptor(), base.Get())); // a base is not its subclass
    EXPECT_EQ(data->GetType()->GetName(), "CTStageData");
}

TEST(CTClassTree, ConcurrentFirstRequestsGiveOneRecord)
{
    const CTClassDescriptor* seen[8] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = CTClassTree::Find("CTSplineSpawnablePoint"); });
    for (auto& thread : threads)
        thread.join();
    for (const CTClassDescriptor* record : seen)
    {
        EXPECT_EQ(record, seen[0]);
        EXPECT_EQ(record->GetParent()->GetName(), "CTCubicBezierMainControlPoint");
    }
}

namespace
{
struct Probe : CTStreamable
{
    static int s_iDeleted;
    void DeleteThis() override
    {
        ++s_iDeleted;
        CTStreamable::DeleteThis();
    }
};
int Probe::s_iDeleted = 0;
}

TEST(CTObject, SmartPointerCounting)
{
    Probe::s_iDeleted = 0;
    CTSmartPointer<Probe> none;
    none = nullptr; // nothing to release
    auto* object = new Probe();
    EXPECT_EQ(object->GetRefCount(), 0);
    {
        CTSmartPointer<Probe> a = object;
        EXPECT_EQ(object->GetRefCount(), 1);
        a = object; // its own pointee: unchanged, not deleted
        EXPECT_EQ(object->GetRefCount(), 1);
        CTSmartPointer<Probe> b = a;
        EXPECT_EQ(object->GetRefCount(), 2);
        a = b;
        EXPECT_EQ(object->GetRefCount(), 2);
        b = nullptr;
        EXPECT_EQ(object->GetRefCount(), 1);
        EXPECT_EQ(Probe::s_iDeleted, 0);
    }
    EXPECT_EQ(Probe::s_iDeleted, 1); // exactly once, through DeleteThis
    auto* other = new Probe();
    other->AddRef();
    other->AddRef();
    EXPECT_EQ(CTObject::DecRefCount(other), 1);
    EXPECT_EQ(CTObject::DecRefCount(other), 0);
    EXPECT_EQ(Probe::s_iDeleted, 2);
}

TEST(CTObject, EachLevelCountsItsOwnLiveObjects)
{
    const int32_t streamables = CTStreamable::GetInstanceCounter().iLiveCount;
    const int32_t stageData = CTStageData::GetInstanceCounter().iLiveCount;
    {
        CTSmartPointer<CTStageData> data = new CTStageData();
        EXPECT_EQ(CTStreamable::GetInstanceCounter().iLiveCount, streamables + 1);
        EXPECT_EQ(CTStageData::GetInstanceCounter().iLiveCount, stageData + 1);
        EXPECT_EQ(CTStageData::GetInstanceCounter().poClass.load(), CTStageData::GetClassDescriptor());
        EXPECT_EQ(CTStageData::GetInstanceCounter().iObjectSize, static_cast<int32_t>(sizeof(CTStageData)));
    }
    EXPECT_EQ(CTStreamable::GetInstanceCounter().iLiveCount, streamables);
    EXPECT_EQ(CTStageData::GetInstanceCounter().iLiveCount, stageData);
}

TEST(CTObject, MemoryReportCountsEachObjectOnce)
{
    std::string report;
    const uint32_t base = CTBuildMemoryReport(report);
    CTSmartPointer<CTStageData> a = new CTStageData(), b = new CTStageData();
    CTSmartPointer<CTStreamable> plain = new CTStreamable();
    const uint32_t total = CTBuildMemoryReport(report);
    EXPECT_NE(report.find(String_Printf("    2 instances of %5i bytes allocated for CTStageData (%s bytes)\n",
                                        static_cast<int>(sizeof(CTStageData)),
                                        CTFormatThousands(2 * sizeof(CTStageData)).c_str())),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("    1 instances of "), std::string::npos);
    EXPECT_NE(report.find("for CTStreamable"), std::string::npos);
    EXPECT_EQ(total - base, 2 * sizeof(CTStageData) + sizeof(CTStreamable));
    plain = nullptr;
    CTBuildMemoryReport(report);
    EXPECT_EQ(report.find("for CTStreamable"), std::string::npos); // no own instances: no line
    EXPECT_EQ(CTFormatThousands(1234567), "1 234 567");
    EXPECT_EQ(CTFormatThousands(999), "999");
    std::string line;
    CTAppendMemoryLine(line, "Stage", 12345678);
    EXPECT_EQ(line, "Stage : 12 345 Ko\n");
}

TEST(CTRegisterStreamables, RegistersEveryStageClassOnce)
{
    CTStreamableFactory& factory = CTStreamableFactory::GetGlobal();
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    const auto copy = factory.GetMap();
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    EXPECT_EQ(factory.GetMap(), copy);
    EXPECT_EQ(factory.GetMap().size(), 87u);
    for (const CTStreamableRow& row : g_aCTStreamableRows)
    {
        const CTClassDescriptor* record = CTClassTree::Find(row.szName);
        ASSERT_NE(record, nullptr) << row.szName;
        EXPECT_TRUE(record->IsKindOf(CTStreamable::GetClassDescriptor())) << row.szName;
        CTSmartPointer<CTStreamable> object = CTRegisterStreamables::CreateByName(row.szName);
        EXPECT_EQ(object.Get() != nullptr, row.pfCreator != nullptr) << row.szName;
        if (object)
            EXPECT_EQ(object->GetType(), record);
    }
    for (const char* name : {"ctstagedata", "CTStageData ", "", "RoadBestTraj"})
        EXPECT_EQ(CTRegisterStreamables::CreateByName(name), nullptr) << name;
    EXPECT_TRUE(factory.IsRegistered("RoadBestTraj"));
    EXPECT_FALSE(factory.IsRegistered("CTStageData "));
}
