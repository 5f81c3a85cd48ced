#pragma once

#include "FileServer.h"

#include "content/MainControllerLink.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIViewController.h"

#include <memory>
#include <string>

class AppDelegate_Pad;
class Store;

// The main screen as far as the catalogue's screens need it: a controller
// in the window that presents them.
class PresentingMainScreen
    : public UIViewController
    , public MainControllerLink {
public:
    void loader() override { }
    bool mainViewIsColored() override { return false; }
    bool isTouchesOff() override { return false; }
    void setTouchesOFF(bool) override { }
    bool isSwipeOn() override { return false; }
    bool isLoadingMerdgeLayers() override { return false; }
    void cancelScalpe() override { }
    bool inMainView() override { return true; }
    void makeRotateAnimationFrom(const std::string&, const std::string&) override { }
};

// A headless window over the reduced demo bundle, a fresh store with the
// contact and store settings, an application delegate, a main screen that
// presents, outside addresses recorded, and a loopback server.
class ScreenWorld {
public:
    ScreenWorld();
    ~ScreenWorld();

    HeadlessHost& host() { return host_; }
    FileServer& server() { return server_; }
    const std::shared_ptr<Store>& store() const { return store_; }
    const std::shared_ptr<AppDelegate_Pad>& delegate() const { return delegate_; }
    const std::shared_ptr<PresentingMainScreen>& mainScreen() const { return main_; }
    // Writes the window to <build>/catalogue-screens/<name>.png.
    void snapshot(const std::string& name);

private:
    HeadlessHost host_;
    FileServer server_;
    std::shared_ptr<Store> store_;
    std::shared_ptr<AppDelegate_Pad> delegate_;
    std::shared_ptr<PresentingMainScreen> main_;
};

// A PNG picture of one colour, `width` x `height` pixels.
std::string pngOfColour(int width, int height, double red, double green, double blue);
// The alerts on screen, by message.
std::vector<std::string> visibleAlertMessages();
