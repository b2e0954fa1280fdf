#pragma once

// The editor's windows, each reachable through its global, created in the
// order of start-up and destroyed together. The main window is created first
// and owns the others.
class EditorWindows {
public:
    EditorWindows();
    ~EditorWindows();
    EditorWindows(const EditorWindows&) = delete;
    EditorWindows& operator=(const EditorWindows&) = delete;
};
