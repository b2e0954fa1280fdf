#pragma once

#include <QStringList>

// The fixed texts of the settings dialog.

// The lines a formula preset puts into the formula box (0, 1, and any other
// position for "Своя формула").
QStringList FormulaPreset(int position);

// The formula help, line by line.
QStringList FormulaHelp();
