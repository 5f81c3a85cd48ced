#pragma once

#include "PinsSession.h"
#include "support/TemporaryFolder.h"

#include "pins/UserPinRecords.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <string>

class CustomFlag;
class MainScreenSession;
class MainViewController_Pad;

// What a person does with their own pins on the main screen, and where the
// tests look for them afterwards.

// A copy of the session's home as it is now: what a process killed at this
// moment leaves on the disk.
class HomeSnapshot {
public:
    explicit HomeSnapshot(const MainScreenSession& session);
    std::string path() const { return path_.path(); }

private:
    TemporaryFolder path_ { "pins-home" };
};

// A record's text field ("" when missing).
std::string field(const Dictionary& record, const char* key);
std::shared_ptr<CustomFlag> flagOnScreen(MainViewController_Pad& main, int id);

// Shows the pins and brings the "Add pin" popover in, as opening the tool menu does.
void showPinsWithPopover(PinsSession& session);
// Drags the popover's handle to a point of the picture's content view and lets go.
void dropNewPinAt(PinsSession& session, CGPoint contentPoint);
// Drops a new pin there and names it, as a person does: the title field
// takes the keys at once, Return files the name.
void dropPinNamed(PinsSession& session, CGPoint contentPoint, const std::string& name);
