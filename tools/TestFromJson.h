#pragma once

#include "common/TestModel.h"
#include "tools/JsonInput.h"

#include <string>
#include <vector>

// The test a JSON document describes; every field left out takes the value
// of a new test. Every value the file can keep is taken; what it cannot
// keep is bad input, thrown naming the offending field. `warnings` gets what
// was accepted but is worth telling (UTF-8): what the file leaves out, and
// values past the programs' own, with what the programs make of them.
CTest TestFromJson(const JsonField& root, std::vector<std::string>& warnings);

// A protocol entry, checked against the test's questions and AskCount. A
// value the file keeps but the programs treat as their own case adds a warning.
PlpRec EntryFromJson(const JsonField& entry, const CTest& test, std::vector<std::string>& warnings);
