#pragma once

#include "common/TestModel.h"

#include <QByteArray>
#include <QStringList>

// What of a test's key shows in JSON a pupil's machine gets: members a paper
// has no place for, and texts only the key holds (the formula, the edit
// password, the protocol's test-takers, the accepted typed answers).
// Empty when none does.
QStringList KeyLeaks(const CTest& test, const QByteArray& json);
