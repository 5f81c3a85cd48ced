#pragma once

#include <string>

class HeadlessHost;

// The window as the user sees it after each step of a walk, written to
// <build>/e2e/<walk>/<nn>-<step>.png; the walk's folder is emptied first,
// so a sheet never mixes pictures of two runs. When the walk ends (this
// object goes, before the session it was made in) the screen left alone must
// be idle on the real clock (expectIdleOnTheRealClock), after whatever step
// came last; a walk that already failed fatally or was skipped is not checked.
class WalkthroughShots {
public:
    WalkthroughShots(HeadlessHost& host, const std::string& walk);
    ~WalkthroughShots();
    WalkthroughShots(const WalkthroughShots&) = delete;
    WalkthroughShots& operator=(const WalkthroughShots&) = delete;

    void operator()(const std::string& step);

    // <build>/e2e
    static std::string rootFolder();

private:
    HeadlessHost& host_;
    std::string folder_;
    int step_ { 0 };
};
