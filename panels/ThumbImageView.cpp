/*
 * Shows a thumbnail from the cache, or has an operation make it first. showImage tries the cache,
 * then starts the spinner and, if the source file exists, calls makeImage, which registers for two
 * notifications and queues the operation. Either notification ends the wait when its key equals
 * the view's tag: imageResized reads the cache again, imageCancel gives up. The weak m_op marks a
 * request as pending, and an empty path means there is nothing to load.
 */
#include "panels/ThumbImageView.h"

#include "content/Store.h"
#include "panels/OperationOfImage.h"
#include "panels/ThumbnailCache.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSOperationQueue.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/UIActivityIndicatorView.h"

void ThumbImageView::initWithFrame(CGRect frame)
{
    UIImageView::initWithFrame(frame);
    setBackgroundColor(UIColor::blackColor());
}

ThumbImageView::~ThumbImageView()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (m_activity) {
        m_activity->stopAnimating();
        m_activity->removeFromSuperview();
    }
}

void ThumbImageView::setPathOfImage(std::string path)
{
    // A retry for the same path keeps its count. Once imageCancel has emptied the path, setting
    // the old one again counts as a change and starts from 0.
    if (path != m_pathOfImage)
        m_repeatedRequests = 0;
    m_pathOfImage = std::move(path);
}

void ThumbImageView::centreActivity()
{
    auto size = bounds().size;
    m_activity->setCenter({ size.width / 2, size.height / 2 - 20 });
}

void ThumbImageView::removeActivity()
{
    if (!m_activity)
        return;
    m_activity->stopAnimating();
    m_activity->removeFromSuperview();
}

void ThumbImageView::showImage()
{
    if (op() || image() || m_pathOfImage.empty())
        return;
    if (auto picture = cachedThumbnail(m_pathOfImage)) {
        UIImageView::setImage(picture);
        return;
    }
    if (!m_activity)
        m_activity = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
    centreActivity();
    addSubview(m_activity);
    m_activity->startAnimating();
    // The same file the operation will read, so a source it can load is
    // never left spinning.
    if (NSFileManager::defaultManager().fileExistsAtPath(thumbnailSourceFile(m_pathOfImage)))
        makeImage();
}

void ThumbImageView::makeImage()
{
    if (m_activity)
        centreActivity();
    auto& center = NSNotificationCenter::defaultCenter();
    // Registrations from an earlier request go first, so a retry does not get each notification
    // twice.
    center.removeObserver(this);
    center.addObserver(self<ThumbImageView>(), &ThumbImageView::imageCancel, "LoadImageCancel");
    center.addObserver(self<ThumbImageView>(), &ThumbImageView::imageResized, "LoadImageDidFinish");
    auto operation = alloc_init<OperationOfImage>(&OperationOfImage::initWithImage, m_pathOfImage, static_cast<int32_t>(tag()));
    operation->setDdelegate(self<ThumbImageView>());
    m_op = operation;
    Store::instance()->queue()->addOperation(operation);
}

bool ThumbImageView::cancel()
{
    auto operation = op();
    if (!operation)
        return false;
    // The observers stay registered here, so the finished thumbnail still arrives through
    // imageResized.
    if (operation->isExecuting())
        return true;
    operation->cancel();
    removeNotifi();
    return true;
}

void ThumbImageView::operationCancelled(const OperationOfImage* operation)
{
    // A late report from an earlier operation must not wipe the path of a newer request.
    if (op().get() != operation)
        return;
    m_op.reset();
    m_pathOfImage.clear();
}

void ThumbImageView::removeNotifi()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

bool ThumbImageView::keyMatches(const NSNotification& notification) const
{
    auto* key = notification.userInfo.find("key");
    return key && intValue(key->stringValue()) == tag();
}

void ThumbImageView::imageResized(const NSNotification& notification)
{
    if (!keyMatches(notification))
        return;
    // Must be cleared before the retry below, since showImage returns at once while op() still
    // gives an operation.
    m_op.reset();
    if (auto picture = cachedThumbnail(m_pathOfImage)) {
        UIImageView::setImage(picture);
        removeNotifi();
        removeActivity();
        return;
    }
    // A thumbnail that cannot be written or read back is asked for again a
    // bounded number of times, then given up like a picture that cannot load.
    if (m_repeatedRequests < kMaxRepeatedRequests) {
        // With a limit of 1, the first miss raises the count to 1 and asks again; the second miss
        // goes to imageCancel.
        ++m_repeatedRequests;
        setImage(nullptr);
        return;
    }
    imageCancel(notification);
}

void ThumbImageView::imageCancel(const NSNotification& notification)
{
    if (!keyMatches(notification))
        return;
    m_op.reset();
    removeActivity();
    m_pathOfImage.clear();
    removeNotifi();
}

void ThumbImageView::setImage(UIImageRef image)
{
    // showImage sets a cached picture through the base class, so this override is not entered
    // again.
    if (!image && !m_pathOfImage.empty()) {
        showImage();
        return;
    }
    UIImageView::setImage(std::move(image));
}
