#pragma once

#include "common/TestModel.h"
#include "grading/TestStatistics.h"

#include <cstddef>
#include <cstdint>

#include <QString>

// One question as the statistics tell it, in HTML for the window and the printed statistics:
// its number and text, its figures, its flags with advice, and a table of its options with how
// often the class, its stronger and its weaker part chose each.
QString QuestionDetails(const TestRec& question, std::size_t index,
                        const QuestionStatistics& figures, std::uint32_t groupSize);

// The table of options alone.
QString OptionTable(const TestRec& question, const QuestionStatistics& figures,
                    std::uint32_t groupSize);
