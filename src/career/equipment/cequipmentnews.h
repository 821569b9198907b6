#pragma once
// The news of the equipment economy (news type 11, sent by the house news sender): the player's
// role in a brand's research, the new research teams of the first-division brands and the
// presentation day of the year's equipment. Each operation fills the tags its texts contain,
// sends the news and writes one log line.
#include <cstdint>
#include <map>
#include <memory>

class DBS_CDatabase;
class GM2_CNews;

class cEquipmentNews
{
public:
    explicit cEquipmentNews(DBS_CDatabase* _poDatabase) : m_poDatabase(_poDatabase) {}

    void NotifyHumanRD(int32_t _iBrand, int32_t _iRole);
    void NotifyNewRDLaunch(int32_t _iModel, int32_t _iTeam);
    void NotifyLaunchProto(int32_t _iModel);
    void NotifyNewRDTeam(int32_t _iBrand);
    void NotifyYearPresentationDay(int32_t _iFrameBrand, int32_t _iWheelBrand, int32_t _iGearBrand);
    // The player's prototypes: ready for the tests (first of the research, or after an
    // iteration), tests over (answerable; whether an iteration still fits), and the 20 June
    // preview of the models released this season (brand -> model, -1 for several models).
    void NotifyAvailableProto(int32_t _iModel, bool _bFirstDevelopment);
    void NotifyTestOver(int32_t _iModel, bool _bCanIterate);
    void NotifyAvantPremiereProto(const std::map<int32_t, int32_t>& _mapModels);
    // A brand's offer to the player (state 1..3: the research role it would bring).
    void NotifyContractProposition(int32_t _iOffer, int32_t _iAmount, int32_t _iSeniority, bool _bRenew);

    // Page kinds: 0 the sponsor page, 1 the equipment page, 2 none.
    std::unique_ptr<GM2_CNews> CreateNews(int32_t _iObject, int32_t _iBody, int32_t _iPage) const;
    // Sends; the stored news key (0 when nothing was stored).
    static int32_t SendAndDelete(std::unique_ptr<GM2_CNews> _poNews);
    void SetStoredTagToNewsId(int32_t _iNews, const char* _szTag);
    // The team's rider of best rank in the rider type below _iLimit; 0 when none.
    int32_t GetBestRiderOfType(int32_t _iTeam, int32_t _iRiderType, int32_t _iLimit) const;

private:
    DBS_CDatabase* m_poDatabase;
};
