#pragma once
// The services' one way in and out of XML files. Reading goes through the program's XML entry
// point (foundation/xmlparse.h: regular files only, a buffer the parser cannot overrun; paths may
// use '\' and are found case-insensitively); writing builds the text in memory and saves it with
// the platform's atomic save, so a failed or interrupted save keeps the
// previous file whole.
#include <tinyxml.h>

#include <string>

// Loads the file into the document; false when it cannot be opened or does not parse (the
// document then holds whatever the parser delivered before the fault).
bool Services_LoadXmlFile(TiXmlDocument& _oDocument, const std::string& _sPath);
// The document as text (no declaration is added).
std::string Services_XmlToText(const TiXmlDocument& _oDocument);
// Writes the text over the file atomically; false when nothing was replaced.
bool Services_SaveText(const std::string& _sPath, const std::string& _sText);
bool Services_SaveXmlFile(const TiXmlDocument& _oDocument, const std::string& _sPath);
// The text of an element's first text child; null when it has none.
const char* Services_ElementText(const TiXmlElement* _poElement);
