#pragma once

#include "platform/uikit/UIImageView.h"

#include <memory>
#include <string>

class NSNotification;
class OperationOfImage;
class UIActivityIndicatorView;

// One view thumbnail of the quick navigation: shown from the thumbnail cache,
// or made on the store's queue and shown when "LoadImageDidFinish" comes
// with this view's tag as key.
class ThumbImageView : public UIImageView {
public:
    // How often a thumbnail that cannot be read back is asked for again
    // before the view gives up on it.
    static constexpr int kMaxRepeatedRequests = 1;

    void initWithFrame(CGRect frame) override;
    ~ThumbImageView() override;

    void showImage();
    void makeImage();
    // NO when nothing is pending; YES otherwise (an executing operation is
    // left to finish).
    bool cancel();
    void removeNotifi();
    void imageResized(const NSNotification& notification);
    void imageCancel(const NSNotification& notification);
    // Nil while a path is set asks for the thumbnail again.
    void setImage(UIImageRef image) override;

    const std::string& pathOfImage() const { return m_pathOfImage; }
    void setPathOfImage(std::string path);
    std::shared_ptr<OperationOfImage> op() const { return m_op.lock(); }
    void clearOp() { m_op.reset(); }
    const std::shared_ptr<UIActivityIndicatorView>& activity() const { return m_activity; }
    void removeActivity();
    // The view's pending operation was cancelled (by the view or the queue).
    void operationCancelled(const OperationOfImage* operation);

private:
    bool keyMatches(const NSNotification& notification) const;
    void centreActivity();

    std::string m_pathOfImage;
    std::weak_ptr<OperationOfImage> m_op;
    std::shared_ptr<UIActivityIndicatorView> m_activity;
    int m_repeatedRequests { 0 };
};
