#include "content/Store.h"

#include "content/Logic.h"
#include "content/MainControllerLink.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/System.h"
#include "content/UserFiles.h"
#include "content/DeviceFacts.h"
#include "content/XMLNode.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <mutex>
#include <thread>

ScreenGeometry screenGeometry;

ScreenGeometry ScreenGeometry::forScreenHeight(double height)
{
    if (height == 568)
        return { 387, 568, 0.80625f, 0.80625f, -50, -350 };
    return {};
}

namespace {

std::mutex& classLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<Store>& sharedInstance()
{
    static std::shared_ptr<Store> instance;
    return instance;
}

// Case-insensitive, digits by value, width-insensitive, in the current
// locale; titles equal under those rules still get a fixed order.
int compareMovieTitles(const std::string& a, const std::string& b)
{
    // FIXME: foundation collation pending; plain numeric, case-folded order.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isdigit((unsigned char)a[i]) && isdigit((unsigned char)b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && isdigit((unsigned char)a[ei])) ++ei;
            while (ej < b.size() && isdigit((unsigned char)b[ej])) ++ej;
            long x = std::stol(a.substr(i, ei - i)), y = std::stol(b.substr(j, ej - j));
            if (x != y) return x < y ? -1 : 1;
            i = ei; j = ej; continue;
        }
        int x = tolower((unsigned char)a[i]), y = tolower((unsigned char)b[j]);
        if (x != y) return x < y ? -1 : 1;
        ++i; ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return a.compare(b);
}

Dictionary dictionaryInDocuments(const std::string& name)
{
    return PropertyList::dictionaryWithContentsOfFile(documentsFilePath(name)).value_or(Dictionary {});
}

}

std::shared_ptr<Store> Store::instance()
{
    std::lock_guard guard(classLock());
    auto& instance = sharedInstance();
    if (!instance) {
        instance = alloc_init<Store>();
        instance->m_systemVersion = floatValue(deviceSystemVersion());
    }
    return instance;
}

void Store::resetInstance()
{
    std::shared_ptr<Store> dropped;
    {
        std::lock_guard guard(classLock());
        dropped = std::move(sharedInstance());
    }
    if (dropped)
        NSNotificationCenter::defaultCenter().removeObserver(dropped.get());
}

std::string Store::getAppName()
{
    return NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleDisplayName").stringValue();
}

void Store::init()
{
    auto language = safeFileNamePart(firstPreferredLanguage());
    m_pinsNotes = dictionaryInDocuments("notes_" + language + ".plist");
    m_customPins = dictionaryInDocuments("custompins_" + language + ".plist");
    auto navigation = NSBundle::mainBundle().pathForResource("fastnavigation", "plist");
    if (!navigation.empty())
        m_arrayOfMainPartNavigation = PropertyList::arrayWithContentsOfFile(navigation).value_or(Array {});
    double height = mainScreenHeight();
    m_iPhoneFiveDisplay = height == 568;
    screenGeometry = ScreenGeometry::forScreenHeight(height);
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
    m_delegate = delegate;
    m_callbackMethod = std::move(callbackMethod);
    m_orientation = statusBarOrientation();
    startParser();
}

void Store::startParser()
{
    NSNotificationCenter::defaultCenter().addObserver(self<Store>(), &Store::endParsingData, "kParserCallbackNotification");
    m_contentError = MainManager::center()->loadXMLFile("Velmora.xml");
}

void Store::endParsingData(const NSNotification&)
{
    // Titles that differ only in case or width still get a fixed order, and
    // runs of digits compare by value ("Movie 2" before "movie 10").
    std::stable_sort(m_moviesArray.begin(), m_moviesArray.end(), [](const Node& a, const Node& b) {
        return compareMovieTitles(a->title().value_or(""), b->title().value_or("")) < 0;
    });

    std::thread([store = self<Store>()] { store->downloadingRemoteXMLThread(); }).detach();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject(Value("loaded"), "firstloaded");
    defaults.synchronize();

    auto manager = MainManager::center();
    auto& parts = manager->getParts();
    auto current = parts.empty() ? nullptr : parts.back();

    if (current && !manager->hasArea()) {
        m_arrayOfMainPartNavigation = Array { Dictionary {}, Dictionary {}, Dictionary {}, Dictionary {} };
        createRects(current->findChild("parts"));
        // A copy for the record; nothing reads it back.
        auto archive = ".fastnavigation_" + safeFileNamePart(current->header().value_or("")) + "_" + safeFileNamePart(firstPreferredLanguage()) + "_new.arc";
        PropertyList::write(Value(m_arrayOfMainPartNavigation), documentsFilePath(archive), PropertyList::Format::Binary, true);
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
    if (!defaults.objectForKey("firstStart").isNull()) {
        m_callbackMethod();
    } else {
        // The very first start keeps the splash up a little longer.
        std::weak_ptr<NSObject> weakDelegate = delegate;
        dispatch_after(2.5, [weakDelegate, callback = m_callbackMethod] {
            if (weakDelegate.lock())
                callback();
        });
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
    m_isAllowInternet = allow;
    if (allow && m_isNeedToDownloadContentScreenXML) {
        m_isNeedToDownloadContentScreenXML = false;
        std::thread([store = self<Store>()] { store->downloadingRemoteXMLThread(); }).detach();
    }
}

void Store::saveCustomPinsToFile()
{
    auto language = safeFileNamePart(firstPreferredLanguage());
    PropertyList::write(Value(m_customPins), documentsFilePath("custompins_" + language + ".plist"), PropertyList::Format::XML, true);
    PropertyList::write(Value(m_pinsNotes), documentsFilePath("notes_" + language + ".plist"), PropertyList::Format::XML, true);
}
