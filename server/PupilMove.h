#pragma once

#include "server/ClassStore.h"

#include <string>
#include <vector>

#include <QString>

// A pupil whose computer dies goes on with the attempt on another computer
// once the teacher allows it: the next join by the same test-taker data on
// the same test takes the attempt over.

// The test-taker data as compared then: case, spaces and line breaks aside,
// since the pupil types them anew.
std::string PupilKey(const QString& user);

// Lets every open attempt of `user` in the class left open move; returns them.
std::vector<StoredAttempt> AllowMovesOf(ClassStore& store, const QString& user);
