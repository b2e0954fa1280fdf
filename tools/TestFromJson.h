#pragma once

#include "JsonInput.h"
#include "TestModel.h"

#include <string>
#include <vector>

// The test a JSON document describes; every field left out takes the value
// of a new test. Throws bad input naming the offending field. `warnings`
// gets what was accepted but is worth telling (UTF-8).
CTest TestFromJson(const JsonField& root, std::vector<std::string>& warnings);

// A protocol entry, checked against the test's questions and AskCount.
PlpRec EntryFromJson(const JsonField& entry, const CTest& test);
