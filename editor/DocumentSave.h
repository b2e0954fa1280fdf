#pragma once

#include "protocol/SharedFileLock.h"

#include <filesystem>

class QWidget;
class TestDocument;

// Saves the test of `document` to `path` under the lock a class's clients
// take: entries a class wrote into its own file meanwhile are kept, and no
// entry is dropped unless the author agrees, asked again while the file
// grows. Returns whether the test was saved; the author was told why not.
// Throws FileError.
bool SaveDocumentAs(TestDocument& document, const std::filesystem::path& path, QWidget* parent,
                    const LockWaiting& waiting);
