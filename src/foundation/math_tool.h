#pragma once
// Small numeric helpers: ramps, interpolation, clamping, rounding, colour packing and bits.
// Every function checks its parameters with an ordinary (level 2) check; after a report it
// computes its result with the same formula anyway, so a bad parameter never stops the caller.
//
// Colours are 32-bit values: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
#include <cstdint>
#include <string_view>

// Ramps: value <= min gives 0, otherwise value >= max gives 1, otherwise
// (value - min) * (1 / (max - min)). The tests run in that order, so with min > max a value at
// or below min still gives 0.
float Math_fLinearStep(float value, float min, float max);
float Math_fLinearStepF(float value, double min, double max); // bounds compared as float
float Math_fLinearStepIntF(int32_t value, float min, float max);
float Math_fLinearStepFI(float value, int32_t min, int32_t max);
float Math_fLinearStepInt(int32_t value, int32_t min, int32_t max);

// Interpolation: (b - a) * t + a. A t outside [0, 1] (or not a number) is reported and the line
// is extrapolated.
float Math_fLerp(float t, float a, float b);
float Math_fLerpInt(float t, int32_t a, int32_t b);
float Math_fLerpFF(float t, float a, float b);
float Math_fLerpF(double t, float a, float b); // t used as float
float Math_fScale01(float t, float b);        // b * t

// Clamping in place: value <= min gives min, otherwise value >= max gives max. With min > max the
// min test wins for values at or below min.
void Math_fClamp(float& value, float min, float max);
void Math_vClampInt(int32_t& value, int32_t min, int32_t max);

// step > 0: floor(x / step) * step; otherwise x unchanged (and reported).
float Math_fRoundDown(float x, float step);

// Truncation toward zero to a 32-bit integer, defined for every input: values beyond the int32
// range saturate to its ends (infinities included) and a value that is not a number gives 0.
// Nothing is reported. A float argument converts to double exactly, so float callers get the
// same result.
int32_t Math_iTruncateToInt(double value);

// ((a * 256 + r) * 256 + g) * 256 + b; each channel is expected below 256.
uint32_t Math_iPackColor(uint32_t a, uint32_t r, uint32_t g, uint32_t b);

// "RRGGBB" (alpha 0xFF) or "AARRGGBB", hexadecimal digits in either case. A text of another
// length gives opaque black 0xFF000000; a character that is not a digit is reported and gives
// opaque black too. The text is never modified.
uint32_t Math_iHexToColor(std::string_view text);

// Each channel becomes x-channel * y-channel / 255, rounded down.
uint32_t Math_iModulateColor(uint32_t x, uint32_t y);

// Bit n mod 32 of a 32-bit word.
void Math_SetBit(uint32_t* word, uint32_t n, bool on);
bool Math_bTestBit(uint32_t value, uint32_t n);
