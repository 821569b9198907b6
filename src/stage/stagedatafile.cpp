#include "stage/stagedatafile.h"

#include "foundation/strings.h"
#include "stage/ctregisterstreamables.h"
#include "stage/ctstagedata.h"
#include "stage/filestream.h"

#include <cmath>
#include <cstring>

namespace
{
bool Finite(float _fValue)
{
    return std::isfinite(_fValue);
}

bool CheckSprint(const StageDataFile_Sprint& _oSprint, const char* _szWhat, size_t _uIndex, std::string& _sError)
{
    if (!CTIsValidSprintType(_oSprint.iType))
        _sError = String_Printf("%s %u: sprint type %d is not 1..12", _szWhat, static_cast<uint32_t>(_uIndex), _oSprint.iType);
    else if (!CTIsValidSprintCategory(_oSprint.iCategory))
        _sError = String_Printf("%s %u: sprint category %d has no name", _szWhat, static_cast<uint32_t>(_uIndex),
                                _oSprint.iCategory);
    else if (!Finite(_oSprint.fPosition))
        _sError = String_Printf("%s %u: position is not a finite number", _szWhat, static_cast<uint32_t>(_uIndex));
    return _sError.empty();
}
}

bool StageDataFile_Check(const StageDataFile_Description& _oDesc, std::string& _sError)
{
    _sError.clear();
    if (_oDesc.iReliefType != EStageReliefType_FLAT && _oDesc.iReliefType != EStageReliefType_HILL &&
        _oDesc.iReliefType != EStageReliefType_MOUNTAIN)
        _sError = String_Printf("relief type %d is not 1, 2 or 4", _oDesc.iReliefType);
    else if (!Finite(_oDesc.fLength) || _oDesc.fLength <= 0.0f)
        _sError = "the stage length must be a number above 0";
    else if (_oDesc.vProfile.empty())
        _sError = "the profile is empty";
    else if (!_oDesc.oFinish)
        _sError = "the stage has no finish";
    if (!_sError.empty())
        return false;
    for (size_t i = 0; i < _oDesc.vProfile.size(); ++i)
        if (!Finite(_oDesc.vProfile[i]))
        {
            _sError = String_Printf("profile sample %u is not a finite number", static_cast<uint32_t>(i));
            return false;
        }
    for (size_t i = 0; i < _oDesc.vSprints.size(); ++i)
    {
        if (!CheckSprint(_oDesc.vSprints[i], "sprint", i, _sError))
            return false;
        if (CTIsFinishSprintType(_oDesc.vSprints[i].iType))
        {
            _sError = String_Printf("sprint %u: a finish goes in the finish, not among the sprints", static_cast<uint32_t>(i));
            return false;
        }
    }
    if (!CheckSprint(*_oDesc.oFinish, "finish", 0, _sError))
        return false;
    if (!CTIsFinishSprintType(_oDesc.oFinish->iType))
    {
        _sError = String_Printf("the finish has type %d, not 3 or 4", _oDesc.oFinish->iType);
        return false;
    }
    for (size_t i = 0; i < _oDesc.vCobblestones.size(); ++i)
    {
        const StageDataFile_Cobblestone& sector = _oDesc.vCobblestones[i];
        if (sector.iDifficulty < 1 || sector.iDifficulty > 4 || !Finite(sector.fStart) || !Finite(sector.fEnd))
        {
            _sError = String_Printf("cobblestone sector %u: difficulty must be 1..4 and its ends finite numbers",
                                    static_cast<uint32_t>(i));
            return false;
        }
    }
    for (size_t i = 0; i < _oDesc.vSplineDescriptions.size(); ++i)
    {
        const StageDataFile_SplineDescription& summary = _oDesc.vSplineDescriptions[i];
        if (summary.iType < 0 || summary.iType > 3 || !Finite(summary.fStart) || !Finite(summary.fEnd) ||
            !Finite(summary.fAverageSlope) || !Finite(summary.fValue) || !Finite(summary.fMaxSlope))
        {
            _sError = String_Printf("spline description %u: type must be 0..3 and its values finite numbers",
                                    static_cast<uint32_t>(i));
            return false;
        }
    }
    for (size_t i = 0; i < _oDesc.vMapMarkers.size(); ++i)
        if (_oDesc.vMapMarkers[i].strName.size() > 100 || _oDesc.vMapMarkers[i].strName.find('\0') != std::string::npos)
        {
            _sError = String_Printf("map marker %u: the name must be at most 100 bytes without a zero byte",
                                    static_cast<uint32_t>(i));
            return false;
        }
    for (float value : _oDesc.aStats)
        if (!Finite(value))
        {
            _sError = "a statistic is not a finite number";
            return false;
        }
    if (!Finite(_oDesc.fHeightDifference) || !Finite(_oDesc.fMapExtent) || !Finite(_oDesc.fRouteMapOffset))
    {
        _sError = "a route-map or height value is not a finite number";
        return false;
    }
    return true;
}

bool StageDataFile_Fill(const StageDataFile_Description& _oDesc, CTStageData& _oData, std::string& _sError)
{
    if (!StageDataFile_Check(_oDesc, _sError))
        return false;
    _oData.strName = _oDesc.strName;
    _oData.iCountryId = _oDesc.iCountryId;
    _oData.iReliefType = _oDesc.iReliefType;
    _oData.fLength = _oDesc.fLength;
    _oData.fHeightDifference = _oDesc.fHeightDifference;
    _oData.fStat1 = _oDesc.aStats[0];
    _oData.fStat2 = _oDesc.aStats[1];
    _oData.fStat3 = _oDesc.aStats[2];
    _oData.fStat4 = _oDesc.aStats[3];
    _oData.fStat5 = _oDesc.aStats[4];
    _oData.fStat6 = _oDesc.aStats[5];
    _oData.vProfile.clear();
    for (float altitude : _oDesc.vProfile)
        _oData.vProfile.push_back({0.0f, altitude});
    _oData.vSprints.clear();
    auto addSprint = [&](const StageDataFile_Sprint& _oSprint) {
        _oData.vSprints.push_back({_oSprint.fPosition, _oSprint.iType, _oSprint.iCategory, _oSprint.strName});
    };
    for (const StageDataFile_Sprint& sprint : _oDesc.vSprints)
        addSprint(sprint);
    addSprint(*_oDesc.oFinish);
    _oData.vCobblestones.clear();
    for (const StageDataFile_Cobblestone& sector : _oDesc.vCobblestones)
        _oData.vCobblestones.push_back({sector.strName, sector.iDifficulty, sector.fStart, sector.fEnd});
    _oData.vSplineDescriptions.clear();
    for (const StageDataFile_SplineDescription& s : _oDesc.vSplineDescriptions)
        _oData.vSplineDescriptions.push_back({s.iType, s.strName, s.fStart, s.fEnd, s.fAverageSlope, s.fValue, s.fMaxSlope});
    _oData.SplitSplineDescriptions();
    _oData.vMapPoints.clear();
    for (const StageDataFile_MapPoint& point : _oDesc.vMapPoints)
        _oData.vMapPoints.push_back({point.aValues, point.aBytes});
    _oData.vMapMarkers.clear();
    for (const StageDataFile_MapMarker& marker : _oDesc.vMapMarkers)
    {
        CTStageDataMapMarker record;
        record.uX = marker.uX;
        record.uY = marker.uY;
        record.uKind = marker.uKind;
        std::memcpy(record.aName.data(), marker.strName.data(), marker.strName.size());
        _oData.vMapMarkers.push_back(record);
    }
    _oData.fMapExtent = _oDesc.fMapExtent;
    _oData.fRouteMapOffset = _oDesc.fRouteMapOffset;
    _oData.iLoadedVersion = static_cast<int32_t>(CTStream::CURRENT_VERSION);
    return true;
}

bool StageDataFile_Write(const std::string& _sPath, const StageDataFile_Description& _oDesc, std::string& _sError)
{
    CTSmartPointer<CTStageData> data = new CTStageData();
    if (!StageDataFile_Fill(_oDesc, *data, _sError))
        return false;
    FileStream stream;
    stream.m_vRoots.emplace_back(data.Get());
    if (!stream.SaveFile(_sPath, CTStageFileIsCompressed(_sPath)))
    {
        _sError = "cannot write " + _sPath + ": " + stream.GetErrorText();
        while (!_sError.empty() && _sError.back() == '\n')
            _sError.pop_back();
        return false;
    }
    return true;
}

namespace
{
bool TakeStageData(FileStream& _oStream, bool _bLoaded, CTSmartPointer<CTStageData>& _oData, std::string& _sError)
{
    if (!_bLoaded)
    {
        _sError = _oStream.GetFailure().empty() ? _oStream.GetErrorText() : _oStream.GetFailure();
        while (!_sError.empty() && _sError.back() == '\n')
            _sError.pop_back();
        return false;
    }
    CTStageData* data = CTCastIfKindOf<CTStageData>(_oStream.GetFirstRoot());
    if (data == nullptr)
    {
        _sError = "the stream's first root is not stage data";
        return false;
    }
    _oData = data;
    return true;
}
}

bool StageDataFile_Load(const std::string& _sPath, CTSmartPointer<CTStageData>& _oData, std::string& _sError)
{
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    FileStream stream;
    const bool loaded = stream.LoadFile(_sPath, CTStageFileIsCompressed(_sPath), false, false);
    return TakeStageData(stream, loaded, _oData, _sError);
}

bool StageDataFile_LoadBytes(const void* _pData, size_t _uSize, bool _bCompressed, CTSmartPointer<CTStageData>& _oData,
                             std::string& _sError)
{
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    FileStream stream;
    const bool loaded = stream.LoadBytes(_pData, _uSize, _bCompressed, false);
    return TakeStageData(stream, loaded, _oData, _sError);
}
