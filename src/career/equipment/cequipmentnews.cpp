#include "career/equipment/cequipmentnews.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <climits>

namespace
{
constexpr int32_t NEWS_TYPE_EQUIPMENT = 11;
constexpr int32_t FLAG_ANSWERABLE = 2; // flags 4
}

std::unique_ptr<GM2_CNews> cEquipmentNews::CreateNews(int32_t _iObject, int32_t _iBody, int32_t _iPage) const
{
    auto news = std::make_unique<GM2_CNews>(_iObject, _iBody, NEWS_TYPE_EQUIPMENT);
    news->m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    const auto loc = [](int32_t id) {
        const char* text = RegSignal_GetLocText::Fire(id);
        return std::string(text ? text : "");
    };
    if (_iPage == 0)
    {
        news->m_fn_vSetTag("PAGESPONSOR", "2", false);
        news->m_fn_vSetTag("PAGEEQUIPEMENTIER", loc(11029), false);
    }
    else if (_iPage == 1)
    {
        news->m_fn_vSetTag("EQUIPMENT", "0", false);
        news->m_fn_vSetTag("PAGEEQUIPEMENT", loc(3022), false);
    }
    return news;
}

int32_t cEquipmentNews::SendAndDelete(std::unique_ptr<GM2_CNews> _poNews)
{
    return _poNews ? _poNews->m_fn_bSend() : 0;
}

void cEquipmentNews::SetStoredTagToNewsId(int32_t _iNews, const char* _szTag)
{
    DBS_CAccessor news(m_poDatabase, DYN_news_tag_fkIDnews);
    DBS_CAccessor tags(m_poDatabase, DYN_news_tag_gene_sz_tag);
    DBS_CAccessor values(m_poDatabase, DYN_news_tag_gene_sz_value);
    for (int32_t row = news.GetNumRows() - 1; row >= 0; --row)
        if (news.iGet(EROW_Index, row) == _iNews && std::string(tags.szGet(EROW_Index, row)) == _szTag)
        {
            values.szSet(EROW_Index, row, String_Printf("%d", _iNews).c_str());
            return;
        }
    TWK_ASSERT_AS(1, false, "falsex", "NewsTag not found");
}

int32_t cEquipmentNews::GetBestRiderOfType(int32_t _iTeam, int32_t _iRiderType, int32_t _iLimit) const
{
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    int32_t count = 0, best = 0, bestCategory = INT_MAX;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != _iTeam)
            continue;
        ++count;
        const int32_t rider = keys.GetRow(row, EROW_Index, EROW_Key);
        const int32_t category = RegSignal_GetCyclistRankForRiderType::Fire(rider, _iRiderType).value_or(0);
        if (category > 0 && category < bestCategory && category < _iLimit)
            best = rider, bestCategory = category;
    }
    TWK_ASSERT_AS(1, count > 0, "iNumCyclist > 0", "No rider in the team, whuuut ?");
    return best;
}

void cEquipmentNews::NotifyHumanRD(int32_t _iBrand, int32_t _iRole)
{
    const auto name = [&](int32_t column, int32_t key) { return std::string(DBS_CAccessor(m_poDatabase, column).szGet(EROW_Key, key)); };
    std::unique_ptr<GM2_CNews> news;
    bool setNews = false;
    if (_iRole == 1)
    {
        news = CreateNews(10646, 10647, 1);
        news->m_fn_vClearFlags();
        news->m_fn_vAddFlag(FLAG_ANSWERABLE);
        news->m_fn_vSetTagInt("BRANDRETRIEVEKEY", _iBrand, true);
        setNews = true;
    }
    else if (_iRole == 2)
        news = CreateNews(10646, 10648, 1);
    else
    {
        news = CreateNews(10646, 10649, 1);
        const int32_t research = DBS_CAccessor(m_poDatabase, STA_brand_fkIDresearch_team).iGet(EROW_Key, _iBrand);
        const int32_t dev = DBS_CAccessor(m_poDatabase, STA_brand_fkIDdev_team).iGet(EROW_Key, _iBrand);
        news->m_fn_vSetTagInt("TEAM1", research, false);
        news->m_fn_vSetTag("TEAMNAME1", name(DYN_team_gene_sz_name, research), false);
        news->m_fn_vSetTagInt("TEAM2", dev, false);
        news->m_fn_vSetTag("TEAMNAME2", name(DYN_team_gene_sz_name, dev), false);
    }
    news->m_fn_vSetTag("MARQUE", name(STA_brand_gene_sz_name, _iBrand), false);
    const int32_t key = SendAndDelete(std::move(news));
    if (setNews)
        SetStoredTagToNewsId(key, "EQUIPMENT");
    Log::WriteLine(String_Printf("cEquipmentNews::NotifyHumanRD _iBrandId=%d _iRDLevel=%d bSetNews=%d iNews=%d", _iBrand,
                                 _iRole, setNews ? 1 : 0, key));
}

void cEquipmentNews::NotifyNewRDTeam(int32_t _iBrand)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    if (s_fn_poGetRandomGenerator()->fGetUnit() > 0.15f)
        return;
    const int32_t research = DBS_CAccessor(m_poDatabase, STA_brand_fkIDresearch_team).iGet(EROW_Key, _iBrand);
    if (research == 0 || DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, research) != 10)
        return;
    const int32_t dev = DBS_CAccessor(m_poDatabase, STA_brand_fkIDdev_team).iGet(EROW_Key, _iBrand);
    const auto name = [&](int32_t column, int32_t key) { return std::string(DBS_CAccessor(m_poDatabase, column).szGet(EROW_Key, key)); };
    std::unique_ptr<GM2_CNews> news = CreateNews(10681, dev > 0 ? 10683 : 10682, 2);
    news->m_fn_vSetTag("MARQUE", name(STA_brand_gene_sz_name, _iBrand), false);
    news->m_fn_vSetTagInt("TEAM1", research, false);
    news->m_fn_vSetTag("TEAMNAME1", name(DYN_team_gene_sz_name, research), false);
    const int32_t rider = GetBestRiderOfType(research, 0, INT_MAX);
    news->m_fn_vSetTagInt("CYCLIST", rider, false);
    news->m_fn_vSetTag("CYCLISTFIRSTNAME", name(DYN_cyclist_gene_sz_firstname, rider), false);
    news->m_fn_vSetTag("CYCLISTNAME", name(DYN_cyclist_gene_sz_lastname, rider), false);
    if (dev > 0)
    {
        news->m_fn_vSetTagInt("TEAM2", dev, false);
        news->m_fn_vSetTag("TEAMNAME2", name(DYN_team_gene_sz_name, dev), false);
        news->m_fn_vSetTagInt("NEXTYEAR", year + 1, false);
    }
    SendAndDelete(std::move(news));
    Log::WriteLine(String_Printf("cEquipmentNews::NotifyNewRDTeam _iBrandId=%d iResearchTeam=%d iDevTeam=%d iCurrentYear=%d",
                                 _iBrand, research, dev, year));
}

void cEquipmentNews::NotifyYearPresentationDay(int32_t _iFrameBrand, int32_t _iWheelBrand, int32_t _iGearBrand)
{
    DBS_CAccessor names(m_poDatabase, STA_brand_gene_sz_name);
    const std::string frame = names.szGet(EROW_Key, _iFrameBrand);
    const std::string wheel = names.szGet(EROW_Key, _iWheelBrand);
    const std::string gear = names.szGet(EROW_Key, _iGearBrand);
    std::unique_ptr<GM2_CNews> news = CreateNews(10631, 10632, 1);
    news->m_fn_vSetTag("MARQUE1", frame, false);
    news->m_fn_vSetTag("MARQUE2", wheel, false);
    news->m_fn_vSetTag("MARQUE3", gear, false);
    SendAndDelete(std::move(news));
    Log::WriteLine(String_Printf("cEquipmentNews::NotifyYearPresentationDay _iFrameBrandId=%d szFrameBrandName=%s "
                                 "_iWheelBrandId=%d szWheelBrandName=%s _iGearBrandId=%d szGearBrandName=%s",
                                 _iFrameBrand, frame.c_str(), _iWheelBrand, wheel.c_str(), _iGearBrand, gear.c_str()));
}

void cEquipmentNews::NotifyContractProposition(int32_t _iOffer, int32_t _iAmount, int32_t _iSeniority, bool _bRenew)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const auto get = [&](int32_t column, int32_t key) { return DBS_CAccessor(m_poDatabase, column).iGet(EROW_Key, key); };
    const int32_t brand = get(DYN_brand_offer_fkIDbrand, _iOffer);
    const int32_t state = get(DYN_brand_offer_value_i_rd_state, _iOffer);
    TWK_ASSERT_AS(1, state >= 1 && state <= 3, "iRDState >= 1 && iRDState <= 3",
                  "cEquipmentNews::NotifyContractProposition iRDState should be in [1 ; 3]");
    if (state <= 0)
        return;
    const int32_t body = state == 1 ? (_bRenew ? 10663 : 10670) : state == 2 ? (_bRenew ? 10665 : 10672)
                                                                             : (_bRenew ? 10667 : 10674);
    std::unique_ptr<GM2_CNews> news = CreateNews(_bRenew ? 10661 : 10668, body, 0);
    news->m_fn_vSetTag("MARQUE", DBS_CAccessor(m_poDatabase, STA_brand_gene_sz_name).szGet(EROW_Key, brand), false);
    news->m_fn_vSetTagInt("STARTYEAR", _iSeniority, false);
    const char* type = RegSignal_GetLocText::Fire(get(STA_brand_type_value_i_loc_name, get(STA_brand_fkIDbrand_type, brand)));
    news->m_fn_vSetTag("TYPE", type ? type : "", false);
    news->m_fn_vSetTagInt("OFFRE", _iAmount, false);
    news->m_fn_vSetTagInt("ENDYEARCONTRACT", year + get(DYN_brand_offer_value_i_years, _iOffer), false);
    news->m_fn_vSetTagInt("NEXTSEASON", year + 1, false);
    SendAndDelete(std::move(news));
    Log::WriteLine(String_Printf("cEquipmentNews::NotifyContractProposition _iBrandOffer=%d iOffre=%d iAnciennete=%d _bRenew=%d",
                                 _iOffer, _iAmount, _iSeniority, _bRenew ? 1 : 0));
}

void cEquipmentNews::NotifyNewRDLaunch(int32_t _iModel, int32_t _iTeam)
{
    if (s_fn_poGetRandomGenerator()->fGetUnit() > 0.5f)
        return;
    const auto get = [&](int32_t column, int32_t key) { return DBS_CAccessor(m_poDatabase, column).iGet(EROW_Key, key); };
    const auto text = [&](int32_t column, int32_t key) { return std::string(DBS_CAccessor(m_poDatabase, column).szGet(EROW_Key, key)); };
    const std::string modelName = text(STA_equipment_model_gene_sz_name, _iModel);
    const int32_t brand = get(STA_equipment_model_fkIDequipment_marque, _iModel);
    const std::string brandName = text(STA_brand_gene_sz_name, brand);
    const int32_t templ = get(STA_equipment_model_fkIDequipment_template, _iModel);
    const bool timeTrial = get(STA_equipment_template_value_i_timetrial, templ) % 2 == 1;
    const bool frame = get(STA_equipment_template_fkIDequipment_type, templ) == 1;
    int32_t target = 0;
    if (timeTrial)
        target = 1;
    else
        switch (templ)
        {
        case 2: case 5: case 6: case 51: case 55: target = 1; break;
        case 4: case 57: target = 6; break;
        case 52: target = 5; break;
        case 3: case 53: case 54: target = 4; break;
        case 56:
            TWK_ASSERT_AS(1, false, "falsex", "Unexpected baton wheel in road race");
            target = 4;
            break;
        default: break;
        }
    const int32_t rider = GetBestRiderOfType(_iTeam, target, 10);
    if (rider >= 1)
    {
        int32_t body = 0;
        if (timeTrial)
            body = frame ? 10689 : 10701;
        else if (target == 1)
            body = frame ? 10686 : 10697;
        else if (target == 4)
            body = frame ? 10687 : 10700;
        else if (target == 5)
            body = frame ? 10685 : 10698;
        else if (target == 6)
            body = frame ? 10688 : 10702;
        else
            body = frame ? 10685 : 10699;
        std::unique_ptr<GM2_CNews> news = CreateNews(10684, body, 2);
        news->m_fn_vSetTag("MODELENAME", modelName, false);
        news->m_fn_vSetTag("MARQUE", brandName, false);
        news->m_fn_vSetTagInt("TEAM", _iTeam, false);
        news->m_fn_vSetTag("TEAMNAME", text(DYN_team_gene_sz_name, _iTeam), false);
        news->m_fn_vSetTagInt("CYCLIST", rider, false);
        news->m_fn_vSetTag("CYCLISTFIRSTNAME", text(DYN_cyclist_gene_sz_firstname, rider), false);
        news->m_fn_vSetTag("CYCLISTNAME", text(DYN_cyclist_gene_sz_lastname, rider), false);
        SendAndDelete(std::move(news));
    }
    Log::WriteLine(String_Printf("cEquipmentNews::NotifyNewRDLaunch _iModel=%d _iTeamId=%d szModelName=%s iBrandId=%d "
                                 "szBrandName=%s iBestCyclist=%d bTT=%d iTargetTypeRider=%d bFrame=%d",
                                 _iModel, _iTeam, modelName.c_str(), brand, brandName.c_str(), rider, timeTrial ? 1 : 0,
                                 target, frame ? 1 : 0));
}

void cEquipmentNews::NotifyLaunchProto(int32_t _iModel)
{
    const std::string modelName = DBS_CAccessor(m_poDatabase, STA_equipment_model_gene_sz_name).szGet(EROW_Key, _iModel);
    const int32_t brand = DBS_CAccessor(m_poDatabase, STA_equipment_model_fkIDequipment_marque).iGet(EROW_Key, _iModel);
    const std::string brandName = DBS_CAccessor(m_poDatabase, STA_brand_gene_sz_name).szGet(EROW_Key, brand);
    std::unique_ptr<GM2_CNews> news = CreateNews(10644, 10645, 1);
    news->m_fn_vSetTag("MODELENAME", modelName, false);
    news->m_fn_vSetTag("MARQUE", brandName, false);
    SendAndDelete(std::move(news));
    Log::WriteLine(String_Printf("cEquipmentNews::NotifyLaunchProto _iModel=%d szModelName=%s szBrandName=%s", _iModel,
                                 modelName.c_str(), brandName.c_str()));
}

void cEquipmentNews::NotifyAvailableProto(int32_t _iModel, bool _bFirstDevelopment)
{
    const std::string modelName = DBS_CAccessor(m_poDatabase, STA_equipment_model_gene_sz_name).szGet(EROW_Key, _iModel);
    const int32_t brand = DBS_CAccessor(m_poDatabase, STA_equipment_model_fkIDequipment_marque).iGet(EROW_Key, _iModel);
    const std::string brandName = DBS_CAccessor(m_poDatabase, STA_brand_gene_sz_name).szGet(EROW_Key, brand);
    std::unique_ptr<GM2_CNews> news =
        CreateNews(_bFirstDevelopment ? 10633 : 10635, _bFirstDevelopment ? 10634 : 10636, 1);
    news->m_fn_vSetTag("MODELENAME", modelName, false);
    news->m_fn_vSetTag("MARQUE", brandName, false);
    SendAndDelete(std::move(news));
    Log::WriteLine(String_Printf("cEquipmentNews::NotifyAvailableProto _iModel=%d _bFirstDev=%d szModelName=%s iBrandId=%d "
                                 "szBrandName=%s",
                                 _iModel, _bFirstDevelopment ? 1 : 0, modelName.c_str(), brand, brandName.c_str()));
}

void cEquipmentNews::NotifyTestOver(int32_t _iModel, bool _bCanIterate)
{
    const std::string modelName = DBS_CAccessor(m_poDatabase, STA_equipment_model_gene_sz_name).szGet(EROW_Key, _iModel);
    const int32_t brand = DBS_CAccessor(m_poDatabase, STA_equipment_model_fkIDequipment_marque).iGet(EROW_Key, _iModel);
    std::unique_ptr<GM2_CNews> news = CreateNews(10637, _bCanIterate ? 10638 : 10639, 1);
    news->m_fn_vSetTag("MODELENAME", modelName, false);
    news->m_fn_vSetTagInt("BRANDRETRIEVEKEY", brand, true);
    news->m_fn_vClearFlags();
    news->m_fn_vAddFlag(FLAG_ANSWERABLE);
    const int32_t key = SendAndDelete(std::move(news));
    SetStoredTagToNewsId(key, "EQUIPMENT");
    Log::WriteLine(String_Printf("cEquipmentNews::NotifyTestOver _iModel=%d _bCanIter=%d szModelName=%s iBrandId=%d", _iModel,
                                 _bCanIterate ? 1 : 0, modelName.c_str(), brand));
}

void cEquipmentNews::NotifyAvantPremiereProto(const std::map<int32_t, int32_t>& _mapModels)
{
    for (const auto& [brand, model] : _mapModels)
    {
        std::string modelName = "-";
        std::string brandName = "-";
        std::unique_ptr<GM2_CNews> news;
        if (model == -1)
            news = CreateNews(10640, 10641, 1);
        else
        {
            modelName = DBS_CAccessor(m_poDatabase, STA_equipment_model_gene_sz_name).szGet(EROW_Key, model);
            const int32_t modelBrand = DBS_CAccessor(m_poDatabase, STA_equipment_model_fkIDequipment_marque).iGet(EROW_Key, model);
            brandName = DBS_CAccessor(m_poDatabase, STA_brand_gene_sz_name).szGet(EROW_Key, modelBrand);
            news = CreateNews(10642, 10643, 1);
            news->m_fn_vSetTag("MODELENAME", modelName, false);
            news->m_fn_vSetTag("MARQUE", brandName, false);
        }
        const int32_t year = model == -1 ? 0 : DBS_CAccessor(m_poDatabase, STA_equipment_model_value_i_year).iGet(EROW_Key, model);
        news->m_fn_vSetTagInt("NEXTYEAR", year, false);
        SendAndDelete(std::move(news));
        Log::WriteLine(String_Printf("cEquipmentNews::NotifyAvantPremiereProto iModel=%d szModelName=%s szBrandName=%s", model,
                                     modelName.c_str(), brandName.c_str()));
    }
}
