#pragma once
// A database as text, for inspection and for building small databases from sources:
//
//   # comment
//   database <highest table id>
//   table "<name>" <table id> <number of column ids>
//   column "<name>" <column id> <type>       type: Int32 Float String Bool Int8 Int16 Double
//                                                   ListFloat ListInt
//   row <cell> <cell> ...                     one cell per column, the key first
//
// Cells: integers; floats (written with 9 significant digits, so a 4-byte float reads back
// exactly); texts in double quotes with \" \\ \n \t \xHH escapes; lists as [ e1 e2 ... ].
// The dump lists tables, columns and rows in their database order, so equal databases give
// equal texts.
#include <string>

class DBS_CDatabase;
class DBS_CDatabaseData;

std::string DBS_DumpText(const DBS_CDatabase& _oDatabase);

// Replaces the database's tables by the described ones. A faulty text is refused as a whole:
// the database stays as it was and _sError names the line and the fault.
bool DBS_BuildFromText(const std::string& _sText, DBS_CDatabaseData& _oDatabase, std::string& _sError);

// The type's name in the text ("Int32" ...); "Unknown" for other values. -1 for an unknown name.
const char* DBS_TypeName(int32_t _eType);
int32_t DBS_TypeFromName(const std::string& _sName);
