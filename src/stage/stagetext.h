#pragma once
// The text form of a stage stream, for the stage tool: every object with its fields, read back
// into the same objects.
//
//     version 115          stream version (informational: a built stream is written at 115)
//     saveMode 0
//     objects 1
//       object "CTStageData"
//         recordVersion 0
//         iReliefType 1
//         ...               the class's field list (ctfieldlist.h text form)
//     roots 1
//       root 1             object number, 0 for a null root
//
// Only classes with a field list can be written as text or built from it; an object that no
// root names is left out of a built stream.
#include "stage/ctstream.h"

#include <string>
#include <vector>

// The text of a loaded stream (kept objects, in identifier order, and the roots). False, with the
// reason, when an object's class has no field list.
bool CTStageStreamToText(const CTStream& _oStream, std::string& _sOut, std::string& _sError);
// Builds the objects and roots of a text into the stream's roots (through the process-wide
// factory). False with "line N: ..." on the first error; the stream's roots are then empty.
bool CTStageStreamFromText(const std::string& _sText, CTStream& _oStream, std::string& _sError);
