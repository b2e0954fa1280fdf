#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

class QWidget;

using MakeWorkbook = std::function<std::vector<std::uint8_t>()>;

// Saves the workbook `make` gives as `fileName`, atomically; throws FileError, and the old file
// stays as it was. One too large for Excel is said in a message box, and nothing is written.
void SaveWorkbook(QWidget* parent, const QString& fileName, const MakeWorkbook& make);

// Asks where to save the workbook, `suggested` (without its extension) first, and saves it.
void AskAndSaveWorkbook(QWidget* parent, const QString& suggested, const MakeWorkbook& make);
