#pragma once

#include "common/TestModel.h"
#include "server/ClassStore.h"

#include <cstdint>
#include <map>

#include <QByteArray>

// The protocol entry of an attempt the server holds: its test-taker data and
// an answer for each question of its plan, given or not. Points are 0.
PlpRec EntryOf(const StoredAttempt& attempt, const std::map<std::uint16_t, QByteArray>& answers);

// Whether an answer's bytes are an answer to `question`: a choice among its
// options, ticks of its options only, a typed text, and nothing past them.
bool AnswerFits(const TestRec& question, const AnswerData& answer);
