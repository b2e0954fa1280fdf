#pragma once

#include <string>
#include <vector>

#include <QString>

// How the school database knows a pupil: by the class and the name as typed, compared without
// case, with spaces at the ends dropped and every run of spaces (line breaks, tabs) taken as
// one, and "ё" read as "е". "Иванова  Алёна" and "иванова алена" are one pupil of a class.
QString NameKey(const QString& name);

// A test by its file's name, in the same way, with or without ".test".
QString TestKey(const QString& name);

// The test-taker data of an attempt (Windows-1251) as one line.
QString PupilName(const std::string& user);

// The lines the formula gave, on one line.
QString ResultText(const std::vector<std::string>& lines);
