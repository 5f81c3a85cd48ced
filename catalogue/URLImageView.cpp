/*
 * Shows a picture from the network, kept as a file in the cache folder. Setting an address either
 * loads the kept file at once or starts, or joins, a download into a ".part" file and shows a
 * spinner meanwhile. On success the partial file is renamed to its final name, so a file under
 * that name stands for a finished download. The picture is then scaled to fit the box the owner
 * gave the view. Downloads in progress are shared between views through one map.
 */
#include "catalogue/URLImageView.h"

#include "catalogue/DownloadOperation.h"
#include "catalogue/DownloadWizard.h"
#include "kit/utils/Utils.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/uikit/UIActivityIndicatorView.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Bytes of the address kept in the file name. With "_" and the 64 hex digits of the digest a name
// is at most 113 bytes, or 118 with ".part".
constexpr size_t readablePartLimit = 48;
constexpr CGFloat spinnerSize = 20;

std::string partialPath(const std::string& path) { return path + ".part"; }

// The icon downloads under way, by partial file: views that show the same
// address share one, since two appending to one file spoil it. Main thread.
std::map<std::string, std::weak_ptr<DownloadOperation>>& runningDownloads()
{
    // Made once and never freed, so it stays usable until the program ends.
    static auto* running = new std::map<std::string, std::weak_ptr<DownloadOperation>>();
    return *running;
}

// Each view sharing a download calls this. The entry goes only if it still refers to this
// operation, so a late caller cannot drop a newer download to the same file.
void forgetDownload(const std::shared_ptr<DownloadOperation>& operation)
{
    auto& running = runningDownloads();
    auto found = running.find(operation->filePath());
    if (found != running.end() && found->second.lock() == operation)
        running.erase(found);
}

} // namespace

std::string URLImageView::iconFolder()
{
    return stringByAppendingPathComponent(Utils::cacheDirectory(), "images");
}

std::string URLImageView::fileNameForURL(const std::string& url)
{
    std::string readable = url.substr(0, readablePartLimit);
    std::replace_if(readable.begin(), readable.end(), [](char c) { return c == '/' || c == ':' || c == '.'; }, '_');
    // Other characters that a file name cannot hold safely go too.
    std::replace_if(readable.begin(), readable.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f || c == '\\'; }, '_');
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, url.data(), static_cast<gssize>(url.size()));
    std::string name = readable + "_" + digest;
    g_free(digest);
    return name;
}

void URLImageView::initWithFrame(CGRect frame)
{
    UIImageView::initWithFrame(frame);
    m_originalBounds = frame.size;
    m_originalCenter = center();
}

void URLImageView::setFrame(CGRect frame)
{
    UIImageView::setFrame(frame);
    // A frame set from outside is the new box to fit into; one set by correctFrame is not.
    // Otherwise a wide picture that shrank a 100 by 100 box to 100 by 50 would leave the next one
    // only that strip.
    if (m_correcting)
        return;
    m_originalBounds = frame.size;
    m_originalCenter = center();
}

std::string URLImageView::getFilePath() const
{
    return stringByAppendingPathComponent(iconFolder(), fileNameForURL(m_imageURL));
}

UIImageRef URLImageView::getOriginalImage() const
{
    return UIImage::imageWithContentsOfFile(getFilePath());
}

void URLImageView::setImageURL(const std::string& url)
{
    m_imageURL = url;
    makeInnerSetup();
}

void URLImageView::makeInnerSetup()
{
    std::string path = getFilePath();
    if (NSFileManager::defaultManager().fileExistsAtPath(path)) {
        {
            std::lock_guard lock(m_imageLock);
            setImage(getOriginalImage());
        }
        correctFrame();
        removeSpinner();
        return;
    }
    setImage(nullptr);
    showSpinner();
    // Lets go of the previous address's download before m_download is replaced, as the observers
    // are tied to that operation.
    stopObserving();
    NSFileManager::defaultManager().createDirectoryAtPath(iconFolder(), true);
    // A new entry is empty and a finished download's has expired; both lock to null, which means
    // this view has to start one. The reference stays valid for the assignment below, since a
    // std::map does not move its entries.
    auto& running = runningDownloads()[partialPath(path)];
    m_download = running.lock();
    bool start = !m_download;
    if (start)
        m_download = DownloadWizard::downloadDataAtURL(m_imageURL, partialPath(path));
    // Observers are in place before the operation is queued, so even a download that ends at once
    // is heard.
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(self<URLImageView>(), &URLImageView::imageDidLoad, downloadOperationDidSucceedNotification, m_download.get());
    center.addObserver(self<URLImageView>(), &URLImageView::imageDidFail, downloadOperationDidFailNotification, m_download.get());
    if (start) {
        // The map holds it weakly, so an entry alone does not keep a download alive.
        running = m_download;
        DownloadWizard::queueOperation(m_download);
    }
}

void URLImageView::imageDidLoad(const NSNotification& notification)
{
    stopObserving();
    // Taken from the notification because stopObserving has already cleared m_download.
    auto operation = std::dynamic_pointer_cast<DownloadOperation>(notification.object);
    if (!operation)
        return;
    forgetDownload(operation);
    const std::string& partial = operation->filePath();
    // The final name comes from the operation's own path with the five characters of ".part" cut
    // off.
    std::string whole = partial.substr(0, partial.size() - std::string(".part").size());
    // The first view to hear of a shared download names the file; the others find it named.
    if (std::rename(partial.c_str(), whole.c_str()) != 0 && !NSFileManager::defaultManager().fileExistsAtPath(whole))
        return;
    removeSpinner();
    {
        std::lock_guard lock(m_imageLock);
        setImage(UIImage::imageWithContentsOfFile(whole));
    }
    correctFrame();
}

void URLImageView::imageDidFail(const NSNotification& notification)
{
    // The spinner keeps turning; the next visit resumes the partial file.
    stopObserving();
    // Once it is out of the map, the next request for this address starts a new operation instead
    // of joining the failed one.
    if (auto operation = std::dynamic_pointer_cast<DownloadOperation>(notification.object))
        forgetDownload(operation);
}

// Needs m_download to find the registrations, so it is reset last. Calling this with no download
// does nothing.
void URLImageView::stopObserving()
{
    if (!m_download)
        return;
    NSNotificationCenter::defaultCenter().removeObserver(this, downloadOperationDidSucceedNotification, m_download.get());
    NSNotificationCenter::defaultCenter().removeObserver(this, downloadOperationDidFailNotification, m_download.get());
    m_download.reset();
}

void URLImageView::correctFrame()
{
    auto picture = image();
    if (!picture)
        return;
    CGSize size = picture->size();
    if (size.width <= 0 || size.height <= 0)
        return;
    // The smaller ratio keeps the whole picture inside: 200 by 50 in a 100 by 100 box gives
    // min(0.5, 2) = 0.5, so 100 by 25. Smaller pictures are enlarged the same way.
    float scale = std::min(static_cast<float>(m_originalBounds.width) / static_cast<float>(size.width),
        static_cast<float>(m_originalBounds.height) / static_cast<float>(size.height));
    // Stays set until the centre is restored, so that setFrame leaves the remembered box alone.
    m_correcting = true;
    CGPoint centre = center();
    CGSize fitted { size.width * scale, size.height * scale };
    setFrame({ { centre.x - fitted.width / 2, centre.y - fitted.height / 2 }, fitted });
    setCenter(m_originalCenter);
    m_correcting = false;
}

void URLImageView::showSpinner()
{
    // Created and centred on first use, then reused: in a 100-point wide view x is (100 - 20) / 2
    // = 40.
    if (!m_indicatorView) {
        m_indicatorView = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
        m_indicatorView->setFrame({ { (bounds().size.width - spinnerSize) / 2, (bounds().size.height - spinnerSize) / 2 }, { spinnerSize, spinnerSize } });
    }
    m_indicatorView->startAnimating();
    if (!m_indicatorView->superview())
        addSubview(m_indicatorView);
}

// The indicator is only detached, so showSpinner can add it again.
void URLImageView::removeSpinner()
{
    if (!m_indicatorView)
        return;
    m_indicatorView->stopAnimating();
    m_indicatorView->removeFromSuperview();
}
