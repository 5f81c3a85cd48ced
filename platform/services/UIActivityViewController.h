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
    // Where the last save went (empty when it failed).
    const std::string& savedPicturePath() const { return savedPicturePath_; }
    // Why the last save could not write the caption, in the system's words
    // (nothing was saved then); empty when it did or the save failed before.
    const std::string& captionFailure() const { return captionFailure_; }

    void loadView() override;

private:
    void finish(const std::string& activityType, bool completed);
    std::string text() const;
    UIImageRef image() const;

    std::vector<UIActivityItem> items_;
    CompletionHandler completionHandler_;
    std::weak_ptr<UIView> sourceView_;
    std::string savedPicturePath_;
    std::string captionFailure_;
    bool finished_ { false };
};
