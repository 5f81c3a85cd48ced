#include "panels/OperationOfImage.h"

#include "panels/ThumbImageView.h"
#include "panels/ThumbnailCache.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/graphics/UIImage.h"

void OperationOfImage::initWithImage(std::string imagePath, int32_t num)
{
    m_imgPath = std::move(imagePath);
    m_num = num;
}

void OperationOfImage::main()
{
    setThreadPriority(0.4);
    auto picture = pictureInFile(thumbnailSourceFile(m_imgPath));
    if (!picture) {
        performSelectorOnMainThread(&OperationOfImage::sendCancelNotifi, false);
        // The view lets go of this operation when the notice reaches it on
        // the main thread; from here the operation only marks itself.
        NSOperation::cancel();
        return;
    }
    if (isCancelled())
        return;
    auto png = thumbnailPNG(picture);
    // Written whole or not at all: a reader never meets half a file.
    if (!png.empty())
        writeToFile(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), thumbnailPathForSource(m_imgPath), true);
    performSelectorOnMainThread(&OperationOfImage::sendNotifi, false);
}

void OperationOfImage::cancel()
{
    if (auto view = m_ddelegate.lock())
        view->operationCancelled(this);
    NSOperation::cancel();
}

void OperationOfImage::sendNotifi()
{
    NSNotificationCenter::defaultCenter().postNotificationName("LoadImageDidFinish", nullptr, Dictionary { { "key", stringWithFormat("%d", m_num) } });
}

void OperationOfImage::sendCancelNotifi()
{
    NSNotificationCenter::defaultCenter().postNotificationName("LoadImageCancel", nullptr, Dictionary { { "key", stringWithFormat("%d", m_num) } });
}
