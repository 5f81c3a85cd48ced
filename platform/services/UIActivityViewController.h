#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class UIButton;

using UIActivityItem = std::variant<std::string, UIImageRef>;

extern const char* const UIActivityTypeSaveToCameraRoll;
extern const char* const UIActivityTypeCopyToPasteboard;

// What a save of the share sheet did. The reasons are the system's words,
// empty when that step worked or was not reached.
struct UIActivitySaveResult {
    // Where the picture went; empty when it was not saved.
    std::string picturePath;
    // The caption could not be written: nothing was saved.
    std::string captionFailure;
    // The PNG could not be written: its caption, already written, was removed
    // again, unless `captionLeft` names it and `removalFailure` says why it
    // could not be.
    std::string pictureFailure;
    std::string captionLeft;
    std::string removalFailure;
};

// The share sheet: over a dimmed picture of the screen it was opened on, it
// offers to save the picture (a PNG, with the text beside it in a .txt file
// of the same name; both or neither) in the user's pictures folder, or to
// copy the text; or to cancel. The completion hears which, and whether it
// was done. Extra activities are not offered.
class UIActivityViewController : public UIViewController {
public:
    using CompletionHandler = std::function<void(const std::string& activityType, bool completed)>;

    void initWithActivityItems(std::vector<UIActivityItem> activityItems);

    void setCompletionHandler(CompletionHandler handler) { completionHandler_ = std::move(handler); }
    // The view the sheet points at (kept for the caller; the sheet is the same from any).
    void setSourceView(const std::shared_ptr<UIView>& view) { sourceView_ = view; }

    // The folder pictures are saved in: $XDG_PICTURES_DIR, the pictures folder
    // of the user's XDG folders file (user-dirs.dirs, through GLib), or ~/Pictures.
    static std::string picturesDirectory();

    // The sheet's buttons.
    void savePicture();
    void copyText();
    void cancel();
    // What the last save did.
    const UIActivitySaveResult& saveResult() const { return saveResult_; }

    void loadView() override;

private:
    void finish(const std::string& activityType, bool completed);
    std::string text() const;
    UIImageRef image() const;

    std::vector<UIActivityItem> items_;
    CompletionHandler completionHandler_;
    std::weak_ptr<UIView> sourceView_;
    UIActivitySaveResult saveResult_;
    bool finished_ { false };
};
