#pragma once

#include "content/ContentError.h"
#include "content/NodeDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MainControllerLink;
class NSOperationQueue;
class Reachability;
class UISlider;
class UIView;
struct NSError;
struct NSNotification;
class XMLNode;

// Posted when the user's pins or notes could not be saved, once for a run of
// failed saves (the first after a save that worked, or after the start); the
// user info's "reason" says why. What was not saved stays in the store and
// goes to disk with the next save that works.
inline constexpr const char* kUserPinsNotSavedNotification = "UNBUserPinsNotSaved";

// The process-wide holder of what the content file produced (pin index, media
// table, movies, settings) and of the state every subsystem shares (the user's
// pins and notes, pin display flags, quick-navigation rectangles, the main
// controller). It also runs start-up from the content read to the callback.
class Store : public NSObject {
public:
    using Node = std::shared_ptr<XMLNode>;

    static std::shared_ptr<Store> instance();
    // Drops the singleton so that the next instance() starts afresh (tests only).
    static void resetInstance();
    static std::string getAppName();
    // A debugging aid: a 1-point red border on the view's layer.
    static void addRedBorder(UIView* view);

    void init() override;
    ~Store() override;

    // Start-up, in calling order. The callback runs only while the delegate lives.
    void setDelegate(const std::shared_ptr<NSObject>& delegate, std::function<void()> callbackMethod);
    void startParser();
    void endParsingData(const NSNotification& notification);
    void didLoaded();
    // Why the content file could not be read, when it could not.
    const std::optional<ContentError>& contentError() const { return m_contentError; }

    // Tables of the content file.
    const NodeDictionary& indexDictionary() const { return m_indexDictionary; }
    NodeDictionary& indexDictionary() { return m_indexDictionary; }
    const NodeDictionary& pinAnimationsDictionary() const { return m_pinAnimationsDictionary; }
    NodeDictionary& pinAnimationsDictionary() { return m_pinAnimationsDictionary; }
    const std::vector<Node>& moviesArray() const { return m_moviesArray; }
    std::vector<Node>& moviesArray() { return m_moviesArray; }
    const std::map<std::string, std::string>& globalSettingsData() const { return m_globalSettingsData; }
    std::map<std::string, std::string>& globalSettingsData() { return m_globalSettingsData; }
    // One setting's text, or nothing.
    std::optional<std::string> setting(const std::string& name) const;

    // The user's data and shared state.
    Dictionary& pinsNotes() { return m_pinsNotes; }
    Dictionary& customPins() { return m_customPins; }
    const Dictionary& dictFlags() const { return m_dictFlags; }
    const Array& arrayOfMainPartNavigation() const { return m_arrayOfMainPartNavigation; }
    // A serial background queue for thumbnail rendering.
    const std::shared_ptr<NSOperationQueue>& queue() const { return m_queue; }
    std::shared_ptr<MainControllerLink> mainViewController() const { return m_mainViewController.lock(); }
    void setMainViewController(const std::shared_ptr<MainControllerLink>& controller) { m_mainViewController = controller; }
    // The main controller's own list of layer sliders, shared: one list, not a copy.
    using SliderList = std::vector<std::shared_ptr<UISlider>>;
    const std::shared_ptr<SliderList>& slidersTransparency() const { return m_slidersTransparency; }
    void setSlidersTransparency(std::shared_ptr<SliderList> sliders) { m_slidersTransparency = std::move(sliders); }
    int orientation() const { return m_orientation; }
    float systemVersion() const { return m_systemVersion; }
    bool iPhoneFiveDisplay() const { return m_iPhoneFiveDisplay; }
    bool isAllowInternet() const { return m_isAllowInternet; }
    void setIsAllowInternet(bool allow);
    // A monitor reports a change: the network counts as reachable when any of
    // the internet, host and Wi-Fi monitors (asked in that order) has a route.
    void checkNetworkStatus(const NSNotification& notification);
    bool isNeedToDownloadContentScreenXML() const { return m_isNeedToDownloadContentScreenXML; }
    void setIsNeedToDownloadContentScreenXML(bool need) { m_isNeedToDownloadContentScreenXML = need; }
    const Array& apps3DData() const { return m_apps3DData; }
    void setApps3DData(Array data) { m_apps3DData = std::move(data); }
    const Array& helpData() const { return m_helpData; }
    void setHelpData(Array data) { m_helpData = std::move(data); }
    const Dictionary& memoryWarningData() const { return m_memoryWarningData; }
    void setMemoryWarningData(Dictionary data) { m_memoryWarningData = std::move(data); }
    // The main view shows a coloured layer.
    bool isColored() const;

    // Whether a catalogue has been read: the lists are nil before the first
    // fetch outcome and after a feed that could not be parsed.
    bool hasApps3DData() const { return m_hasApps3DData; }

    // The catalogue feed (defined by the catalogue: it drives the downloads and
    // the screens above the model). Started at the end of parsing, and again
    // when the network comes back or a while later, while a fetch has left no
    // catalogue: after the first retry delay, then twice as long each time,
    // up to the longest.
    static constexpr double firstCatalogueRetryDelay = 30;
    static constexpr double longestCatalogueRetryDelay = 15 * 60;
    void downloadingRemoteXMLThread();
    void downloadingRemoteXML();
    void doDidSucceed(const NSNotification& notification);
    void doDidFail(const NSNotification& notification);
    void parseContentScreenXML();
    void parseContentScreenXMLDidEnd(bool parsed);
    // The language whose help movies are read: "fr" or "de" when it is the
    // first preferred language, else "en".
    static std::string catalogueLanguage();

    // Part kinds, read from the header text.
    static bool isLayer(const Node& node);
    static bool isLayer(std::string_view header);
    static bool isColored(const Node& node);
    static bool isColored(std::string_view header);
    static std::string getColoredNameFrom(std::string_view header);
    static bool isIOMap(const Node& node);
    static bool isIOMap(std::string_view header);
    static bool hasIOMap(const Node& node);
    static bool hasIOMap(std::string_view header) { return isIOMap(header); }
    static Node deepestLayerForPart(const Node& part);
    static Node IOMapLayerForPart(const Node& part);
    static Node getPartNotLayer(const Node& node);
    static Node getLayerInPart(const Node& part, const std::string& layerHeader);
    static int16_t getLevelOfPart(const Node& node);
    // The level of a part that is `steps` steps of two parents below an
    // element named "root" (-1: no such element above it).
    static int16_t levelForRootSteps(int steps);
    static int levelOfLayerPart(const Node& node);
    static Node layerPartOrColoredPartForPart(const Node& part);
    static Node layerPartOrColoredPartForParts(const Node& parts);
    static Node coloredLayerPartForPart(const Node& part);
    // Schedules the reversal of every layer chain below the part (0.3 s later).
    void findLayersPart(const Node& part);
    static void reverseLayers(const Node& topLayer);
    void createRects(const Node& parts);

    // Pin display flags and the user-pin files.
    void readDictOfFlags();
    void saveSettingsFlags();
    // The flags file of the current content and language: named after the
    // area in content with one, else after the system.
    std::string flagsFilePath() const;
    static std::vector<Node> arrayLevelsFromLevel(const Node& part, std::vector<Node> levels = {});
    void addingPinsToMainDictionaryFromXMLNode(const Node& node, const Node& pointsInfo, bool state);
    bool stateOfPin(const std::string& title, const std::string& system) const;
    bool stateOfPin(const std::string& title) const;
    void setState(bool state, const std::string& title, const std::string& system);
    void setState(bool state, const std::string& title);
    void setStateForAllOfSystem(bool state, const std::string& system);
    bool systemHaveFlag(const std::string& system, const std::string& title) const;
    // Writes the user's pins and notes, each file whole; answers whether both
    // were written.
    bool saveCustomPinsToFile();

private:
    void startDownloadingRemoteXML();
    // Starts the catalogue download when one is owed.
    void startOwedCatalogueDownload();
    // After a fetch's outcome: without a catalogue, an open other-products
    // screen says so and the fetch is owed, to be retried later.
    void catalogueFetchEnded();
    // The system tables that share their pins with this one while the process runs.
    std::vector<std::string> tablesSharedWith(const std::string& system) const;
    void shareTable(const std::string& coloredName, const std::string& plainName);
    void applyColoredRule(const std::string& level, bool writeExistingSecond);
    void buildFlagsForLevel(const Node& level, const Node& pointsInfo);
    static std::string flagsFilePathNamed(const std::string& name);
    // The newest flags file named after a part of the content, as area
    // content named it before.
    std::optional<std::string> partNamedFlagsFile() const;

    // Tells of a failed save once, until a save works again.
    void userPinsSaveEnded(const NSError* failure);

    Dictionary m_pinsNotes;
    Dictionary m_customPins;
    // A save of the user's pins and notes failed, and none has worked since.
    bool m_userPinsUnsaved { false };
    std::weak_ptr<NSObject> m_delegate;
    std::function<void()> m_callbackMethod;
    int m_orientation { 1 };
    NodeDictionary m_indexDictionary;
    NodeDictionary m_pinAnimationsDictionary;
    std::weak_ptr<MainControllerLink> m_mainViewController;
    std::shared_ptr<SliderList> m_slidersTransparency;
    Dictionary m_dictFlags;
    bool m_flagsRead { false };
    std::vector<std::pair<std::string, std::string>> m_sharedFlagTables;
    std::vector<Node> m_moviesArray;
    Array m_arrayOfMainPartNavigation;
    std::shared_ptr<NSOperationQueue> m_queue;
    std::shared_ptr<Reachability> m_hostReach;
    std::shared_ptr<Reachability> m_internetReach;
    std::shared_ptr<Reachability> m_wifiReach;
    bool m_iPhoneFiveDisplay { false };
    float m_systemVersion { 0 };
    bool m_isAllowInternet { false };
    bool m_isNeedToDownloadContentScreenXML { false };
    Array m_apps3DData;
    Array m_helpData;
    Dictionary m_memoryWarningData;
    bool m_hasApps3DData { false };
    double m_catalogueRetryDelay { 0 };
    // Names the latest retry scheduled; an earlier one that comes due does nothing.
    unsigned m_catalogueRetryGeneration { 0 };
    std::map<std::string, std::string> m_globalSettingsData;
    std::optional<ContentError> m_contentError;
    bool m_parserObserved { false };
};
