#pragma once
// Accent- and case-folding comparison of UTF-8 texts: ASCII letters are lower-cased, the Latin-1
// and Latin Extended-A letters fold to their base letter, every other character folds to '.'.
// Lists shown to the player and the database's text cells sort by it.

// Folds the UTF-8 character at p to one ASCII byte and sets length to the bytes it takes, or to
// -1 when p does not start a character (a continuation byte, 0xF8..0xFF) or when the character is
// cut by the terminating zero. A zero byte folds to 0 with length 1.
int UTF8_iDecodeCharLower(const char* p, int& length);

// Compares two zero-terminated UTF-8 texts character by character after folding: -1, 0 or 1.
// A text that ends first sorts first; a character that cannot be decoded makes its text the
// greater one (a's is looked at first). A null b gives -1; a null a (with b not null) gives 1.
int UTF8_iCompareNoCase(const char* a, const char* b);
