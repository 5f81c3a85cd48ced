#pragma once

#include "support/TemporaryAppHome.h"

#include "platform/graphics/CGGeometry.h"

#include <functional>
#include <memory>
#include <string>

class AppDelegate_Pad;
class HeadlessHost;
class MainViewController_Pad;
class NSObject;
class UIView;

// The application started on a reduced demo bundle in the headless host and
// run on the virtual clock until the main screen is idle on the Anterior view
// with its rotation frames ready. The bundle is one of the reduced demo
// bundles by name, or any bundle folder by its absolute path.
class MainScreenSession {
public:
    explicit MainScreenSession(const std::string& bundleName, double scale = 1, bool tallScreen = false);
    // Starts on a home that holds a copy of `previousHome`'s files, as a
    // restart of the program on the same device would find them.
    MainScreenSession(const std::string& bundleName, const std::string& previousHome);
    ~MainScreenSession();

    HeadlessHost& host() const { return *m_host; }
    const TemporaryAppHome& home() const { return m_home; }
    std::shared_ptr<MainViewController_Pad> controller() const;
    bool started() const { return m_started; }

    // Moves the clock in small steps, each once the worker threads have
    // done their work, until `done` or `limit` seconds of virtual time
    // (stepVirtualClockUntil).
    bool runUntil(const std::function<bool()>& done, double limit);
    // The main screen is idle: no turn, transition, navigation or rendering.
    bool idle() const;
    // A point of a view's own coordinates in window points.
    CGPoint windowPoint(const UIView& view, CGPoint point) const;
    // test-output/app/<name>
    std::string outputFile(const std::string& name) const;

private:
    void start(const std::string& bundleName, double scale, bool tallScreen);

    TemporaryAppHome m_home;
    std::unique_ptr<HeadlessHost> m_host;
    std::shared_ptr<AppDelegate_Pad> m_delegate;
    std::shared_ptr<NSObject> m_endObserver;
    int m_imagesEnded { 0 };
    bool m_started { false };
};
