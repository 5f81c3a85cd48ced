#pragma once

#include "platform/foundation/NSOperation.h"

#include <cstdint>
#include <memory>
#include <string>

class ThumbImageView;

// One thumbnail made on the store's serial queue: the view's picture scaled
// into 80 x 105.07 points, written as PNG into the thumbnail cache, then
// "LoadImageDidFinish" (or "LoadImageCancel" when the picture cannot be
// read) posted on the main thread with the view's key.
class OperationOfImage : public NSOperation {
public:
    void initWithImage(std::string imagePath, int32_t num);
    void main() override;
    // Clears the asking view's pending operation and path, then cancels.
    void cancel() override;
    void sendNotifi();
    void sendCancelNotifi();

    const std::string& imgPath() const { return m_imgPath; }
    int32_t num() const { return m_num; }
    void setDdelegate(const std::shared_ptr<ThumbImageView>& view) { m_ddelegate = view; }

private:
    std::string m_imgPath;
    int32_t m_num { 0 };
    // Weak: a view torn down while its operation waits is never reached.
    std::weak_ptr<ThumbImageView> m_ddelegate;
};
