#pragma once

#include <string>

// What the content model asks of the main screen's controller. The store keeps
// a non-owning pointer to the one controller; the view model reads and steers
// it during swipes and turns. The main screen's controller implements this
// beside being a view controller, whose root view swipes are measured in.
class MainControllerLink {
public:
    virtual ~MainControllerLink() = default;

    // Builds the main screen once the content is read; ends by calling the
    // store's didLoaded.
    virtual void loader() = 0;
    // The main view shows a coloured layer.
    virtual bool mainViewIsColored() = 0;

    // Input on the picture is blocked.
    virtual bool isTouchesOff() = 0;
    virtual void setTouchesOFF(bool off) = 0;
    // The section swipe is armed (a touch began in a section zone).
    virtual bool isSwipeOn() = 0;
    virtual bool isLoadingMerdgeLayers() = 0;
    // Ends the scalpel mode.
    virtual void cancelScalpe() = 0;
    // The organ stands at a main view.
    virtual bool inMainView() = 0;
    // Starts the turn between two named views.
    virtual void makeRotateAnimationFrom(const std::string& from, const std::string& to) = 0;
};
