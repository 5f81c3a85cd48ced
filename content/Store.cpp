/*
 * Creates the shared store, runs start-up and saves the user's pins and notes. Making the instance
 * reads those two tables, starts the three reachability monitors and picks the screen geometry.
 * Start-up then goes from setDelegate() through startParser() to the parser's notification, whose
 * handler endParsingData() sorts the movies, starts the feed, may rebuild the navigation
 * rectangles and calls the main controller's loader; didLoaded() later runs the stored callback.
 * Network changes go through setIsAllowInternet(), which also asks for a catalogue download still
 * owed.
 */
#include "content/Store.h"

#include "content/Logic.h"
#include "content/MainControllerLink.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/StoreFeedThread.h"
#include "content/System.h"
#include "content/UserFiles.h"
#include "content/XMLNode.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSOperationQueue.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Synchronized.h"
#include "platform/foundation/UserDataFile.h"
#include "platform/graphics/UIColor.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIDevice.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"

#include <algorithm>
#include <cstdio>

// Holds its default values until Store::init() runs, so the store has to exist before anything
// scales by it.
ScreenGeometry screenGeometry;

ScreenGeometry ScreenGeometry::forScreenHeight(double height)
{
    // The match is exact, and any other height gets the struct's defaults. The scale fits the
    // width: createRects() multiplies its base of 480 by 0.80625, which gives the 387 listed
    // first.
    if (height == 568)
        return { 387, 568, 0.80625f, 0.80625f, -50, -350 };
    return {};
}

namespace {

std::shared_ptr<Store>& sharedInstance()
{
    // Never destroyed: nothing of the model runs during the program's exit.
    static auto* instance = new std::shared_ptr<Store>();
    return *instance;
}

// Case-insensitive, digits by value, width-insensitive, in the current
// locale; titles equal under those rules still get a fixed order.
int compareMovieTitles(const std::string& a, const std::string& b)
{
    return compare(a, b, NSCaseInsensitiveSearch | NSNumericSearch | NSWidthInsensitiveSearch | NSForcedOrderingSearch, NSLocale::currentLocaleIdentifier());
}

// The public web host the host monitor probes: the user default
// "reachabilityHost" when set.
std::string reachabilityHostName()
{
    return NSUserDefaults::standardUserDefaults().stringForKey("reachabilityHost").value_or("example.com");
}

// The name carries the first preferred language and is worked out anew at each call, by init()
// when reading and by each save when writing.
std::string notesFilePath()
{
    return documentsFilePath("notes_" + safeFileNamePart(firstPreferredLanguage()) + ".plist");
}

std::string customPinsFilePath()
{
    return documentsFilePath("custompins_" + safeFileNamePart(firstPreferredLanguage()) + ".plist");
}

}

std::shared_ptr<Store> Store::instance()
{
    // Held while init() runs, so a second thread waits for a finished store instead of making
    // another. The returned copy is also taken under the lock, before resetInstance() can empty
    // the pointer.
    Synchronized lock(typeid(Store));
    auto& instance = sharedInstance();
    if (!instance) {
        instance = alloc_init<Store>();
        instance->m_systemVersion = floatValue(UIDevice::currentDevice()->systemVersion());
    }
    return instance;
}

void Store::resetInstance()
{
    // Declared outside the locked block so that the join and the store's release happen with the
    // lock free; a feed thread that calls instance() could otherwise never finish.
    std::shared_ptr<Store> dropped;
    {
        Synchronized lock(typeid(Store));
        dropped = std::move(sharedInstance());
    }
    if (dropped) {
        // Its feed thread ends before the next store is made.
        StoreFeedThread::join();
        NSNotificationCenter::defaultCenter().removeObserver(dropped.get());
    }
}

std::string Store::getAppName()
{
    return NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleDisplayName").stringValue();
}

void Store::init()
{
    // A damaged file is kept aside, never replaced by the empty table that
    // stands in for it.
    for (auto& path : { notesFilePath(), customPinsFilePath() })
        UserDataFile::removeStaleTemporaries(path);
    m_pinsNotes = UserDataFile::readDictionary(notesFilePath(), "notes");
    m_customPins = UserDataFile::readDictionary(customPinsFilePath(), "user pins");
    m_queue = alloc_init<NSOperationQueue>();
    m_queue->setMaxConcurrentOperationCount(1);
    auto navigation = NSBundle::mainBundle().pathForResource("fastnavigation", "plist");
    // Without the resource the list stays empty, and createRects() writes only into entries that
    // exist.
    if (!navigation.empty())
        m_arrayOfMainPartNavigation = PropertyList::arrayWithContentsOfFile(navigation).value_or(Array {});
    // Observing starts before the notifiers do, so a change reported straight away is not missed.
    NSNotificationCenter::defaultCenter().addObserver(self<Store>(), &Store::checkNetworkStatus, kReachabilityChangedNotification);
    m_internetReach = Reachability::reachabilityForInternetConnection();
    m_hostReach = Reachability::reachabilityWithHostName(reachabilityHostName());
    m_wifiReach = Reachability::reachabilityForLocalWiFi();
    for (auto& monitor : { m_internetReach, m_hostReach, m_wifiReach })
        monitor->startNotifier();

    double height = UIScreen::mainScreen()->bounds().size.height;
    m_iPhoneFiveDisplay = height == 568;
    screenGeometry = ScreenGeometry::forScreenHeight(height);
}

void Store::addRedBorder(UIView* view)
{
    if (!view)
        return;
    view->layer()->setBorderWidth(1);
    view->layer()->setBorderColor(UIColor::redColor()->CGColor());
}

Store::~Store()
{
    for (auto& monitor : { m_internetReach, m_hostReach, m_wifiReach }) {
        // A monitor is null when the store ends without init() having made it.
        if (monitor)
            monitor->stopNotifier();
    }
}

void Store::checkNetworkStatus(const NSNotification&)
{
    // The notification's content is not used: all three monitors are asked afresh. The first one
    // with a route ends the loop, so one notice asks for the owed download at most once. With no
    // route on any, the flag ends as false.
    for (auto& monitor : { m_internetReach, m_hostReach, m_wifiReach }) {
        if (monitor && monitor->currentReachabilityStatus() != NotReachable) {
            setIsAllowInternet(true);
            return;
        }
        setIsAllowInternet(false);
    }
}

std::optional<std::string> Store::setting(const std::string& name) const
{
    auto it = m_globalSettingsData.find(name);
    if (it == m_globalSettingsData.end())
        return std::nullopt;
    return it->second;
}

void Store::setDelegate(const std::shared_ptr<NSObject>& delegate, std::function<void()> callbackMethod)
{
    // Delegate and callback are stored before parsing starts, because didLoaded() returns silently
    // when either is missing.
    m_delegate = delegate;
    m_callbackMethod = std::move(callbackMethod);
    m_orientation = UIApplication::sharedApplication()->statusBarOrientation();
    startParser();
}

void Store::startParser()
{
    // Registers once per store; a second registration could have endParsingData() run twice for
    // one parse. It comes before the load so that a notification posted during the load is heard.
    if (!m_parserObserved) {
        NSNotificationCenter::defaultCenter().addObserver(self<Store>(), &Store::endParsingData, "kParserCallbackNotification");
        m_parserObserved = true;
    }
    m_contentError = MainManager::center()->loadXMLFile("Velmora.xml");
}

void Store::endParsingData(const NSNotification&)
{
    // Titles that differ only in case or width still get a fixed order, and
    // runs of digits compare by value ("Movie 2" before "movie 10").
    std::stable_sort(m_moviesArray.begin(), m_moviesArray.end(), [](const Node& a, const Node& b) {
        // A movie without a title compares as empty text and so sorts ahead of the titled ones.
        return compareMovieTitles(a->title().value_or(""), b->title().value_or("")) < 0;
    });

    startDownloadingRemoteXML();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject(Value("loaded"), "firstloaded");
    defaults.synchronize();

    auto manager = MainManager::center();
    auto& parts = manager->getParts();
    auto current = parts.empty() ? nullptr : parts.back();

    // Only content without an area gets its rectangles computed here, from the last part in the
    // list.
    if (current && !manager->hasArea()) {
        // Four empty tables replace whatever init() read, one for each view createRects() looks
        // up. They must be there first, since it fills entries but adds none.
        m_arrayOfMainPartNavigation = Array { Dictionary {}, Dictionary {}, Dictionary {}, Dictionary {} };
        createRects(current->findChild("parts"));
        // A copy for the record; nothing reads it back.
        auto archive = ".fastnavigation_" + safeFileNamePart(current->header().value_or("")) + "_" + safeFileNamePart(firstPreferredLanguage()) + "_new.arc";
        PropertyList::write(Value(m_arrayOfMainPartNavigation), documentsFilePath(archive), PropertyList::Format::Binary, true);
        // A missing setting compares unequal to the text, so the reversal is off unless asked for.
        // The rectangles are already computed by then, and the reversal itself comes later still.
        if (setting("reverseScalpelSystem") == "true")
            findLayersPart(current);
        defaults.setBool(true, current->header().value_or("") + "_flags");
        defaults.synchronize();
    }

    if (auto controller = mainViewController())
        controller->loader();
}

void Store::didLoaded()
{
    auto delegate = m_delegate.lock();
    if (!delegate || !m_callbackMethod)
        return;
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // The key's presence decides, not its value: "no" is stored below, so every later call takes
    // the direct path.
    if (!defaults.objectForKey("firstStart").isNull()) {
        m_callbackMethod();
    } else {
        // The very first start keeps the splash up a little longer.
        std::weak_ptr<NSObject> weakDelegate = delegate;
        dispatch_after(2.5, [weakDelegate, callback = m_callbackMethod] {
            if (weakDelegate.lock())
                callback();
        });
        // Written on this branch only, so later starts leave the stored choice alone.
        defaults.setObject(Value("yes"), "playSound");
    }
    defaults.setObject(Value("no"), "firstStart");
    defaults.synchronize();
}

bool Store::isColored() const
{
    auto controller = mainViewController();
    return controller && controller->mainViewIsColored();
}

void Store::setIsAllowInternet(bool allow)
{
    // The flag is set before the download is considered. Every call with true asks again, not just
    // a change from false.
    m_isAllowInternet = allow;
    if (allow)
        startOwedCatalogueDownload();
}

bool Store::saveCustomPinsToFile()
{
    NSError pinsFailure;
    NSError notesFailure;
    // Both files are tried even when the first fails, so a problem with the pins does not hold
    // back the notes. If both fail, only the pins' error is reported.
    bool pinsSaved = UserDataFile::write(Value(m_customPins), customPinsFilePath(), &pinsFailure);
    bool notesSaved = UserDataFile::write(Value(m_pinsNotes), notesFilePath(), &notesFailure);
    userPinsSaveEnded(!pinsSaved ? &pinsFailure : !notesSaved ? &notesFailure : nullptr);
    return pinsSaved && notesSaved;
}

void Store::userPinsSaveEnded(const NSError* failure)
{
    // For the outcomes fail, fail, success, fail, the notification goes out at the first and the
    // fourth, and the third logs the recovery.
    if (!failure) {
        if (m_userPinsUnsaved)
            std::fprintf(stderr, "user pins and notes: saved again\n");
        m_userPinsUnsaved = false;
        return;
    }
    // Every change saves: a disk that stays full would otherwise say so at
    // each one.
    if (m_userPinsUnsaved)
        return;
    // Set before posting: an observer that answers by saving, and fails again, stops at the return
    // above instead of posting once more.
    m_userPinsUnsaved = true;
    std::fprintf(stderr, "user pins and notes: %s; kept in memory until a save works\n", failure->localizedDescription.c_str());
    NSNotificationCenter::defaultCenter().postNotificationName(kUserPinsNotSavedNotification, nullptr, Dictionary { { "reason", failure->reason() } });
}
