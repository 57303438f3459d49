// System facts: values the system reports that the code branches on, read
// through this one seam so that a test can run both sides of a branch. The
// program always reads the real values; a test sets a fact for the lifetime
// of a TSystemFactsScope, and the facts it does not set stay real.
//
// Built so far: the Windows version.
#pragma once

#include <optional>

struct TWindowsVersion {
    int Major = 0;
    int Minor = 0;
};

// The version the system reports for this program (Wine reports the
// version it imitates).
TWindowsVersion WindowsVersion();

// While it exists, the facts set on it answer in place of the system's.
// Scopes nest: an inner scope's facts hide an outer one's, and the outer
// ones answer again when it ends.
class TSystemFactsScope {
public:
    TSystemFactsScope();
    ~TSystemFactsScope();
    TSystemFactsScope(const TSystemFactsScope&) = delete;
    TSystemFactsScope& operator=(const TSystemFactsScope&) = delete;

    void SetWindowsVersion(int major, int minor = 0) { windowsVersion_ = TWindowsVersion{major, minor}; }

private:
    friend TWindowsVersion WindowsVersion();
    std::optional<TWindowsVersion> windowsVersion_;
    TSystemFactsScope* outer_;
};
