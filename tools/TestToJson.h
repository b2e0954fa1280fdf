#pragma once

#include "common/TestModel.h"

#include <string>

// The whole test as JSON (UTF-8). The edit password is never written, only
// whether there is one; pictures show their pixels only when asked to.
std::string TestToJson(const CTest& test, bool withPixels);
