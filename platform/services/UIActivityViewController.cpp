/*
 * Presents a share sheet and carries out the chosen action on the first text and first picture
 * among its items. Each button's method does its work, then goes through finish, which closes the
 * sheet once and reports the activity and its success to the completion handler. A save also
 * records its details in saveResult_ before finishing, so the handler can read them.
 */
#include "platform/services/UIActivityViewController.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPasteboard.h"
#include "platform/uikit/UIWindow.h"

#include <glib.h>

#include <cstdlib>

const char* const UIActivityTypeSaveToCameraRoll = "com.apple.UIKit.activity.SaveToCameraRoll";
const char* const UIActivityTypeCopyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";

void UIActivityViewController::initWithActivityItems(std::vector<UIActivityItem> activityItems)
{
    items_ = std::move(activityItems);
}

std::string UIActivityViewController::picturesDirectory()
{
    // A relative path or an unexpanded "$HOME/..." does not start with "/" and is passed over, as
    // is an empty value. The same test applies to GLib's answer, which may also be null.
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures == '/')
        return pictures;
    // GLib keeps the user's folders file read once per process; read it again,
    // so a folder the user has moved since is followed.
    g_reload_user_special_dirs_cache();
    if (const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES); pictures && *pictures == '/')
        return pictures;
    return stringByAppendingPathComponent(g_get_home_dir(), "Pictures");
}

// The first string counts even when it is empty; later strings are not looked at. With no string
// the result is empty, which disables Copy and saves no caption.
std::string UIActivityViewController::text() const
{
    for (const auto& item : items_)
        if (auto* string = std::get_if<std::string>(&item))
            return *string;
    return {};
}

UIImageRef UIActivityViewController::image() const
{
    // Unlike text(), this skips empty entries: a null picture is passed over in favour of a later
    // one.
    for (const auto& item : items_)
        if (auto* picture = std::get_if<UIImageRef>(&item); picture && *picture)
            return *picture;
    return nullptr;
}

void UIActivityViewController::savePicture()
{
    // Cleared first, so the details of an earlier attempt do not mix with this one.
    saveResult_ = {};
    auto picture = image();
    std::string folder = picturesDirectory();
    auto& files = NSFileManager::defaultManager();
    // A missing picture or a folder that cannot be made ends the save with no reason recorded in
    // saveResult_.
    if (!picture || !files.createDirectoryAtPath(folder, true)) {
        finish(UIActivityTypeSaveToCameraRoll, false);
        return;
    }
    // The first free name, so an earlier picture is never overwritten.
    std::string base;
    for (int number = 1; number < 10000; ++number) {
        std::string candidate = stringByAppendingPathComponent(folder, "Velmora picture " + std::to_string(number));
        // Both names must be free, because the picture and its caption share one. If number 1 has
        // a .png and number 2 only a .txt, number 3 is taken. When all 9999 numbers are used, base
        // stays empty and the save fails below.
        if (!files.fileExistsAtPath(candidate + ".png") && !files.fileExistsAtPath(candidate + ".txt")) {
            base = candidate;
            break;
        }
    }
    // Encoded before anything is written, so a picture that cannot be turned into PNG leaves no
    // caption behind.
    auto png = UIImagePNGRepresentation(picture);
    if (base.empty() || png.empty()) {
        finish(UIActivityTypeSaveToCameraRoll, false);
        return;
    }
    // Both files or neither: the caption goes first, so a picture is never
    // left without it, and goes again when the picture cannot follow.
    const std::string caption = text().empty() ? std::string() : base + ".txt";
    NSError error;
    if (!caption.empty() && !writeToFile(text() + "\n", caption, true, &error)) {
        saveResult_.captionFailure = error.reason();
        finish(UIActivityTypeSaveToCameraRoll, false);
        return;
    }
    if (!writeToFile(png, base + ".png", true, &error)) {
        // The reason is copied out before the removal, which reuses the same error object.
        saveResult_.pictureFailure = error.reason();
        if (!caption.empty() && !files.removeItemAtPath(caption, &error)) {
            saveResult_.captionLeft = caption;
            saveResult_.removalFailure = error.reason();
        }
        finish(UIActivityTypeSaveToCameraRoll, false);
        return;
    }
    // Set only after both writes have worked, so a path here means the save is complete.
    saveResult_.picturePath = base + ".png";
    finish(UIActivityTypeSaveToCameraRoll, true);
}

void UIActivityViewController::copyText()
{
    UIPasteboard::generalPasteboard()->setString(text());
    finish(UIActivityTypeCopyToPasteboard, true);
}

void UIActivityViewController::cancel()
{
    // An empty activity type tells the handler that nothing was chosen.
    finish({}, false);
}

void UIActivityViewController::finish(const std::string& activityType, bool completed)
{
    // Only the first ending counts; a second tap during the dismissal neither dismisses again nor
    // calls the handler twice.
    if (finished_)
        return;
    finished_ = true;
    // The closure gets its own copy of the handler and no reference to the sheet, so it can still
    // run after the sheet has been destroyed.
    auto handler = completionHandler_;
    // Held until the dismissal has started: the presenter lets go of us in it.
    auto keep = self<UIActivityViewController>();
    dismissViewControllerAnimated(true, [handler, activityType, completed] {
        if (handler)
            handler(activityType, completed);
    });
}

void UIActivityViewController::loadView()
{
    // Without a key window the sheet falls back to 320 by 480 and has a plain black background.
    auto window = UIApplication::sharedApplication()->keyWindow();
    CGRect bounds = window ? window->bounds() : CGRectMake(0, 0, 320, 480);
    auto root = alloc_init<UIView>(&UIView::initWithFrame, bounds);
    root->setBackgroundColor(UIColor::blackColor());
    // The screen it was opened on, dimmed, behind the sheet.
    if (window) {
        // Drawn while the sheet's own view is still being built, so the snapshot holds the screen
        // below it. Scale 1 gives one pixel per point, and the half transparent image over black
        // looks dimmed.
        UIGraphicsBeginImageContextWithOptions(bounds.size, true, 1);
        window->layer()->renderInContext(UIGraphicsGetCurrentContext());
        auto snapshot = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        auto backdrop = alloc_init<UIImageView>(&UIImageView::initWithFrame, bounds);
        backdrop->setImage(snapshot);
        backdrop->setAlpha(0.5);
        root->addSubview(backdrop);
    }
    struct Choice {
        const char* title;
        void (UIActivityViewController::*action)();
        bool enabled;
    };
    // Listed from top to bottom. Save and Copy are shown but disabled when the items hold no
    // picture or no text.
    const Choice choices[] = {
        { "Save Picture", &UIActivityViewController::savePicture, image() != nullptr },
        { "Copy", &UIActivityViewController::copyText, !text().empty() },
        { "Cancel", &UIActivityViewController::cancel, true },
    };
    // Each button takes 44 points plus a gap of 8, hence the step of 52. At a height of 480 they
    // start at 316, 368 and 420, and the last ends at 464, 16 above the bottom edge. Another
    // choice needs the 3 changed as well.
    CGFloat y = bounds.size.height - 3 * 52 - 8;
    auto self = this->self<UIActivityViewController>();
    for (const auto& choice : choices) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(10, y, bounds.size.width - 20, 44));
        button->setTitle(choice.title, UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
        // Cancel is told apart by its action, not its position, and gets white text on dark grey.
        bool cancel = choice.action == &UIActivityViewController::cancel;
        button->setTitleColor(cancel ? UIColor::whiteColor() : UIColor::blackColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::grayColor(), UIControlStateDisabled);
        button->setBackgroundColor(cancel ? UIColor::colorWithWhite(0.25, 1) : UIColor::colorWithWhite(0.95, 1));
        button->layer()->setCornerRadius(8);
        button->setEnabled(choice.enabled);
        button->addTarget(self, choice.action, UIControlEventTouchUpInside);
        root->addSubview(button);
        y += 52;
    }
    setView(root);
}
