// The store's part of the remote catalogue: the feed is fetched at every
// start into "apps_d.xml", and only a copy that arrived whole and reads as a
// feed replaces the kept "apps.xml", so an error page or a cut transfer never
// takes the place of the last good catalogue. While no catalogue could be
// read, an open other-products screen says so and the fetch is tried again,
// less often each time, as well as when the network comes back.
#include "app/AppDelegate_Pad.h"
#include "catalogue/ContentScreenView.h"
#include "catalogue/ContentScreen_Pad.h"
#include "catalogue/DownloadOperation.h"
#include "catalogue/DownloadWizard.h"
#include "catalogue/XMLContentScreenParser.h"
#include "content/Store.h"
#include "content/StoreFeedThread.h"
#include "kit/utils/Utils.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/uikit/UIApplication.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::string downloadedFeedPath() { return stringByAppendingPathComponent(Utils::cacheDirectory(), "apps_d.xml"); }
std::string keptFeedPath() { return stringByAppendingPathComponent(Utils::cacheDirectory(), "apps.xml"); }

// The feed's three containers, read from one file; nothing when it does not parse.
struct CatalogueRead {
    Array apps3DData;
    Array helpData;
    Dictionary memoryWarningData;
};

std::optional<CatalogueRead> readFeed(const std::shared_ptr<NSObject>& delegate, const std::string& path)
{
    auto parser = alloc_init<XMLContentScreenParser>();
    parser->setLang(Store::catalogueLanguage());
    bool parsed = false;
    parser->setDelegate(delegate, [&parsed](bool ok) { parsed = ok; });
    parser->parseXMLFileAtUrl(path);
    if (!parsed)
        return std::nullopt;
    return CatalogueRead { std::move(parser->apps3DData()), std::move(parser->helpData()), std::move(parser->memoryWarningData()) };
}

// Copies through a temporary name, so the kept copy is never half written.
bool keepFeed(const std::string& from, const std::string& to)
{
    auto& files = NSFileManager::defaultManager();
    std::string temporary = to + ".tmp";
    files.removeItemAtPath(temporary);
    if (!files.copyItemAtPath(from, temporary))
        return false;
    return std::rename(temporary.c_str(), to.c_str()) == 0;
}

std::shared_ptr<ContentScreen_Pad> openContentScreen()
{
    auto delegate = std::dynamic_pointer_cast<AppDelegate_Pad>(UIApplication::sharedApplication()->delegate());
    return delegate ? delegate->contentScreen() : nullptr;
}

} // namespace

std::string Store::catalogueLanguage()
{
    // The feed's help speaks French and German as spoken at home: a regional
    // variant (French of Canada, German of Austria) takes the English help.
    auto languages = NSLocale::preferredLanguageVariants();
    const std::string& language = languages.front();
    return language == "fr" || language == "de" ? language : "en";
}

void Store::startDownloadingRemoteXML()
{
    // The program's store is never destroyed, so its thread is waited for at
    // exit. The objects the thread reads are made here first: made later,
    // they would be destroyed before that wait.
    Utils::cacheDirectory();
    NSFileManager::defaultManager();
    DownloadWizard::wakeUp();
    static const bool joinedAtExit = std::atexit(StoreFeedThread::join) == 0;
    (void)joinedAtExit;
    // The thread does not keep the store alive: a store that has gone (tests
    // make it afresh) has nothing to download for.
    StoreFeedThread::start([store = weakSelf<Store>()] {
        if (auto alive = store.lock())
            alive->downloadingRemoteXMLThread();
    });
}

void Store::downloadingRemoteXMLThread()
{
    downloadingRemoteXML();
}

void Store::downloadingRemoteXML()
{
    auto& files = NSFileManager::defaultManager();
    files.createDirectoryAtPath(Utils::cacheDirectory(), true);
    files.removeItemAtPath(downloadedFeedPath());
    auto operation = DownloadWizard::downloadDataAtURL(setting("link_appscreeen").value_or(""), downloadedFeedPath(), false);
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(self<Store>(), &Store::doDidFail, downloadOperationDidFailNotification, operation.get());
    center.addObserver(self<Store>(), &Store::doDidSucceed, downloadOperationDidSucceedNotification, operation.get());
    DownloadWizard::queueOperation(operation);
    // A store made afresh (tests) stops its predecessor's download first: it
    // writes into the home the predecessor's test is about to remove.
    StoreFeedThread::setStop([weak = std::weak_ptr<DownloadOperation>(operation)] {
        DownloadWizard::stopAndWait(weak.lock());
    });
}

void Store::doDidSucceed(const NSNotification&)
{
    auto fresh = readFeed(self<Store>(), downloadedFeedPath());
    if (fresh && keepFeed(downloadedFeedPath(), keptFeedPath())) {
        m_apps3DData = std::move(fresh->apps3DData);
        m_helpData = std::move(fresh->helpData);
        m_memoryWarningData = std::move(fresh->memoryWarningData);
        parseContentScreenXMLDidEnd(true);
    } else {
        // Whatever arrived is not a feed: the last good copy stays in use.
        parseContentScreenXML();
    }
    catalogueFetchEnded();
}

void Store::doDidFail(const NSNotification&)
{
    parseContentScreenXML();
    catalogueFetchEnded();
}

void Store::catalogueFetchEnded()
{
    if (m_hasApps3DData) {
        m_catalogueRetryDelay = 0;
        return;
    }
    m_isNeedToDownloadContentScreenXML = true;
    m_catalogueRetryDelay = m_catalogueRetryDelay == 0 ? firstCatalogueRetryDelay : std::min(m_catalogueRetryDelay * 2, longestCatalogueRetryDelay);
    unsigned generation = ++m_catalogueRetryGeneration;
    // Weak: a store made afresh (tests) is not kept alive by its retry.
    dispatch_after(m_catalogueRetryDelay, [store = weakSelf<Store>(), generation] {
        auto alive = store.lock();
        if (alive && alive->m_catalogueRetryGeneration == generation)
            alive->startOwedCatalogueDownload();
    });
    if (auto screen = openContentScreen())
        screen->showCatalogueUnavailable();
}

void Store::startOwedCatalogueDownload()
{
    if (!m_isNeedToDownloadContentScreenXML)
        return;
    m_isNeedToDownloadContentScreenXML = false;
    startDownloadingRemoteXML();
}

void Store::parseContentScreenXML()
{
    if (!NSFileManager::defaultManager().fileExistsAtPath(keptFeedPath()))
        return;
    auto kept = readFeed(self<Store>(), keptFeedPath());
    if (kept) {
        m_apps3DData = std::move(kept->apps3DData);
        m_helpData = std::move(kept->helpData);
        m_memoryWarningData = std::move(kept->memoryWarningData);
    }
    parseContentScreenXMLDidEnd(kept.has_value());
}

void Store::parseContentScreenXMLDidEnd(bool parsed)
{
    m_hasApps3DData = parsed;
    if (!parsed) {
        m_apps3DData.clear();
        m_helpData.clear();
        m_memoryWarningData.clear();
    }
    auto screen = openContentScreen();
    if (!screen)
        return;
    screen->setContent();
    if (auto view = screen->viewContent())
        view->setIndicatorAlpha(0);
}
