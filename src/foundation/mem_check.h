#pragma once
// The ordinary check (level 2) of the memory code, reported with a fixed expression text
// instead of the condition's source text, so reports read the same whatever the code looks like.
#include "foundation/cassert.h"
#include "foundation/strings.h"

#define MEM_CHECK(cond, expressionText, message) TWK_ASSERT_AS(2, cond, (expressionText), message)
