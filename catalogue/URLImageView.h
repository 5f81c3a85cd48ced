#pragma once

#include "platform/foundation/NSNotification.h"
#include "platform/uikit/UIImageView.h"

#include <memory>
#include <mutex>
#include <string>

class DownloadOperation;
class UIActivityIndicatorView;

// An icon that loads itself from an address through the icon cache: a cached
// file is shown at once; otherwise a spinner turns while the file downloads,
// resuming what an earlier visit left. The icon is fitted into the frame it
// was given, its aspect kept.
//
// A download lands in "<cache file>.part" and takes the cache file's name only
// once it is whole, so a file under the cache name is always a whole icon and
// a cut one is continued from its length on the next visit. Views that show
// the same address at once share its one download.
class URLImageView : public UIImageView {
public:
    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;

    void setImageURL(const std::string& url);
    const std::string& imageURL() const { return m_imageURL; }
    const std::string& getImageURL() const { return m_imageURL; }
    // The cache file of the address.
    std::string getFilePath() const;
    UIImageRef getOriginalImage() const;
    void makeInnerSetup();
    void correctFrame();
    void imageDidLoad(const NSNotification& notification);
    void imageDidFail(const NSNotification& notification);

    const std::shared_ptr<UIActivityIndicatorView>& indicatorView() const { return m_indicatorView; }

    // The icon folder inside the catalogue cache, and an address's file name
    // in it: readable characters of the address, bounded in length, and a
    // hash of the whole address so two addresses never share a file.
    static std::string iconFolder();
    static std::string fileNameForURL(const std::string& url);

private:
    void stopObserving();
    void showSpinner();
    void removeSpinner();

    std::string m_imageURL;
    std::shared_ptr<UIActivityIndicatorView> m_indicatorView;
    CGSize m_originalBounds {};
    CGPoint m_originalCenter {};
    std::shared_ptr<DownloadOperation> m_download;
    std::mutex m_imageLock;
    bool m_correcting { false };
};
