#pragma once
// CTStageInfo: a small record every built stage carries (two strings, integers, floats, one
// flag). Nothing in this system interprets the values; they survive a save and a load.
//
// The object's own 16-bit version decides what its record holds: version 0 the two strings and
// iInfoC, iInfoD; from 1 also iInfoE, iInfoF, bInfoH (one byte), iInfoG, iInfoI; from 2 also
// iInfoJ, fInfoK, iInfoL, fInfoM. Below version 3 a stored iInfoC of 20 loads as -1. Save writes
// version 3 for a new record (or one loaded at version 0); a record loaded at 1 or 2 is written
// back at that version, without the later parts. Versions above 3 are refused as unknown.
#include "stage/ctfieldlist.h"
#include "stage/ctstream.h"

#include <cstdint>
#include <string>

class CTStageInfo : public CTStreamable
{
    CT_DECLARE_CLASS_RECORD()
    CT_DECLARE_INSTANCE_COUNTER(CTStageInfo)

public:
    static constexpr uint16_t CURRENT_VERSION = 3;

    CTStageInfo() = default;

    void Save(CTStream& _oStream) override;
    uint16_t Load(CTStream& _oStream) override;
    // The record's field list after the header, for the object's version.
    bool WalkFields(CTFieldArchive& _oArchive) override;

    std::string strInfoA;
    std::string strInfoB;
    int32_t iInfoC = -1;
    int32_t iInfoD = -1;
    int32_t iInfoE = 0;
    int32_t iInfoF = 0;
    uint32_t iInfoG = 0;
    uint8_t bInfoH = 0;
    uint32_t iInfoI = 0;
    int32_t iInfoJ = -1;
    float fInfoK = -1.0f;
    int32_t iInfoL = -1;
    float fInfoM = -1.0f;
};

// Gives the stage its record: a new CTStageInfo when the slot is empty, the existing one else.
void CTEnsureStageInfo(CTSmartPointer<CTStageInfo>& _oSlot);
