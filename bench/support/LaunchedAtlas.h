#pragma once

#include "platform/host/HeadlessHost.h"

#include <atomic>
#include <memory>
#include <string>

class AppDelegate_Pad;
class MainViewController_Pad;
class NSObject;

// The application launched in a headless host on the full demo bundle of
// this build, in a fresh app home (so that the cache starts empty), run up to
// the end of its first image preparation. Without that bundle, or when the
// application never gets there, it says so and ends the process with 1.
class LaunchedAtlas {
public:
    // `homeTemplate` is a mkdtemp pattern for the app home; the home (with
    // the frames the launch cached in it) is removed when this goes.
    LaunchedAtlas(const char* homeTemplate, HeadlessHost::Options options);
    ~LaunchedAtlas();
    LaunchedAtlas(const LaunchedAtlas&) = delete;
    LaunchedAtlas& operator=(const LaunchedAtlas&) = delete;

    HeadlessHost& host() { return *m_host; }
    std::shared_ptr<MainViewController_Pad> controller() const;
    // How many image preparations have ended so far.
    int preparationsEnded() const { return m_ended.load(); }

private:
    void removeHome();

    std::string m_home;
    std::unique_ptr<HeadlessHost> m_host;
    std::shared_ptr<AppDelegate_Pad> m_delegate;
    std::shared_ptr<NSObject> m_observer;
    std::atomic<int> m_ended { 0 };
};
