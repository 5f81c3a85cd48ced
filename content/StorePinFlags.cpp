// The pin display flags: which built-in pins each system (or, in content with
// an area, each level) shows, kept in a property list in Documents.
#include "content/Store.h"

#include "content/MainManager.h"
#include "content/Area.h"
#include "content/System.h"
#include "content/UserFiles.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/UserDataFile.h"

#include <filesystem>
#include <unordered_map>

namespace {

// inode id -> pin title, for the inodes that have a title.
class PinTitles {
public:
    explicit PinTitles(const std::shared_ptr<XMLNode>& pointsInfo)
    {
        if (!pointsInfo)
            return;
        for (auto& inode : pointsInfo->children()) {
            auto id = inode->stringForKey("id");
            auto title = inode->title();
            if (inode->key() == "inode" && id && title)
                m_titles.emplace(*id, *title);
        }
    }

    const std::string* titleOf(const XMLNode& point) const
    {
        auto* infoid = point.dattributes().string("infoid");
        if (!infoid)
            return nullptr;
        auto it = m_titles.find(*infoid);
        return it == m_titles.end() ? nullptr : &it->second;
    }

private:
    // The first inode of an id wins, as a search in document order would.
    std::unordered_map<std::string, std::string> m_titles;
};

bool isFlagTable(const Value& value)
{
    auto* table = value.asDictionary();
    if (!table)
        return false;
    for (auto& [title, flag] : *table) {
        if (!flag.isNumber())
            return false;
    }
    return true;
}

std::shared_ptr<XMLNode> pointsInfoElement()
{
    auto manager = MainManager::center();
    auto& points = manager->getPointsInfo();
    std::shared_ptr<XMLNode> pointsInfo;
    points.forEach([&](const std::string&, const std::shared_ptr<XMLNode>& inode) {
        if (!pointsInfo)
            pointsInfo = inode->parent();
    });
    if (!pointsInfo && !manager->systems().empty())
        pointsInfo = manager->systems().back()->infopoints();
    return pointsInfo;
}

}

std::string Store::flagsFilePath() const
{
    // Content with an area keeps one file for the area, whatever part is on
    // screen when it is read or written.
    auto manager = MainManager::center();
    std::string name;
    if (manager->hasArea() && !manager->areas().empty())
        name = manager->areas().back()->name();
    else if (!manager->systems().empty())
        name = manager->systems().back()->name();
    return flagsFilePathNamed(name);
}

std::string Store::flagsFilePathNamed(const std::string& name)
{
    return documentsFilePath(".flagsSettings_" + safeFileNamePart(name) + "_" + safeFileNamePart(firstPreferredLanguage()) + ".plist");
}

std::optional<std::string> Store::partNamedFlagsFile() const
{
    // Area content once named the file after the part on screen at each
    // save: of those files, the one saved last holds the user's last choices.
    namespace fs = std::filesystem;
    std::optional<std::string> newest;
    fs::file_time_type newestTime;
    auto consider = [&](const Node& part) {
        auto path = flagsFilePathNamed(part->header().value_or(""));
        std::error_code failure;
        auto time = fs::last_write_time(path, failure);
        if (!failure && (!newest || time > newestTime)) {
            newest = path;
            newestTime = time;
        }
    };
    auto root = MainManager::center()->rootPart();
    if (!root)
        return std::nullopt;
    consider(root);
    XMLNode::walkSubParts(root, [&](const Node& part) {
        consider(part);
        return XMLNode::Walk::Into;
    });
    return newest;
}

void Store::readDictOfFlags()
{
    auto path = flagsFilePath();
    m_dictFlags = Dictionary {};
    m_flagsRead = true;
    m_sharedFlagTables.clear();
    UserDataFile::removeStaleTemporaries(path);
    auto acceptFlags = [](const Value& read) {
        auto* systems = read.asDictionary();
        if (!systems)
            return false;
        for (auto& [system, table] : *systems) {
            if (!isFlagTable(table))
                return false;
        }
        return true;
    };
    auto read = UserDataFile::read(path, "pin flags", acceptFlags);
    if (!read && MainManager::center()->hasArea()) {
        // Read once under the old name and saved under the new one.
        if (auto old = partNamedFlagsFile(); old && *old != path) {
            read = UserDataFile::read(*old, "pin flags", acceptFlags);
            if (read && !read->asDictionary()->empty()) {
                m_dictFlags = std::move(*read->asDictionary());
                saveSettingsFlags();
                return;
            }
        }
    }
    if (read)
        m_dictFlags = std::move(*read->asDictionary());
    // A file that exists is never completed with pins the content gained later.
    if (!m_dictFlags.empty())
        return;

    auto pointsInfo = pointsInfoElement();
    auto manager = MainManager::center();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (manager->hasArea()) {
        auto& display = manager->getSystemsForDisplay();
        auto owner = display.empty() ? nullptr : display.front()->parent();
        for (auto& level : arrayLevelsFromLevel(owner))
            buildFlagsForLevel(level, pointsInfo);
    } else if (auto current = manager->currentPart()) {
        auto name = current->header().value_or("");
        defaults.setBool(true, name + "_flags");
        if (!m_dictFlags.contains(name))
            m_dictFlags.set(name, Dictionary {});
        if (isColored(name)) {
            auto plain = name.substr(0, name.size() - getColoredNameFrom(name).size());
            if (!m_dictFlags.contains(plain))
                shareTable(name, plain);
        }
        addingPinsToMainDictionaryFromXMLNode(current, pointsInfo, true);
    }
    defaults.synchronize();
    saveSettingsFlags();
}

void Store::buildFlagsForLevel(const Node& level, const Node& pointsInfo)
{
    auto name = level->header().value_or("");
    NSUserDefaults::standardUserDefaults().setBool(true, name + "_flags");
    if (!m_dictFlags.contains(name))
        m_dictFlags.set(name, Dictionary {});

    // A coloured layer's pins also belong to its plain name: the same table
    // when that name has none yet, else written into both.
    std::vector<std::string> tables { name };
    if (isColored(name)) {
        auto plain = name.substr(0, name.size() - getColoredNameFrom(name).size());
        if (!m_dictFlags.contains(plain))
            shareTable(name, plain);
        else
            tables.push_back(plain);
    }

    PinTitles titles(pointsInfo);
    auto views = level->findChild("views");
    if (!views)
        return;
    for (auto& view : views->children()) {
        if (view->key() != "view")
            continue;
        auto points = view->findChild("points");
        if (!points)
            continue;
        for (auto& point : points->children()) {
            if (point->key() != "point")
                continue;
            if (auto* title = titles.titleOf(*point)) {
                for (auto& table : tables)
                    setState(true, *title, table);
            }
        }
    }
}

void Store::shareTable(const std::string& coloredName, const std::string& plainName)
{
    m_dictFlags.set(plainName, m_dictFlags[coloredName]);
    m_sharedFlagTables.emplace_back(coloredName, plainName);
}

std::vector<std::string> Store::tablesSharedWith(const std::string& system) const
{
    std::vector<std::string> names { system };
    for (auto& [colored, plain] : m_sharedFlagTables) {
        if (colored == system)
            names.push_back(plain);
        else if (plain == system)
            names.push_back(colored);
    }
    return names;
}

void Store::saveSettingsFlags()
{
    // Before the flags are read there is nothing to save: the empty table
    // would replace the user's file. Written whole through a temporary file:
    // a crash mid-write must not cost the user every pin setting.
    if (!m_flagsRead)
        return;
    UserDataFile::write(Value(m_dictFlags), flagsFilePath());
}

std::vector<Store::Node> Store::arrayLevelsFromLevel(const Node& part, std::vector<Node> levels)
{
    for (auto level = part; level;) {
        levels.push_back(level);
        auto parts = level->findChild("parts");
        if (!parts || parts->children().empty())
            break;
        level = parts->firstChild();
    }
    return levels;
}

void Store::addingPinsToMainDictionaryFromXMLNode(const Node& node, const Node& pointsInfo, bool state)
{
    auto current = MainManager::center()->currentPart();
    if (!node || !current)
        return;
    auto system = current->header().value_or("");
    PinTitles titles(pointsInfo);
    // Depth first in document order, so the table lists pins as the file
    // does; iterative, since content may nest deeper than the stack allows.
    std::vector<Node> pending;
    auto pushOwnChildren = [&pending](const Node& element) {
        auto& children = element->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            // A system node lists its part's views a second time.
            if ((*it)->parent() == element)
                pending.push_back(*it);
        }
    };
    pushOwnChildren(node);
    while (!pending.empty()) {
        auto element = std::move(pending.back());
        pending.pop_back();
        if (element->key() == "points") {
            for (auto& point : element->children()) {
                if (auto* title = point->key() == "point" ? titles.titleOf(*point) : nullptr)
                    setState(state, *title, system);
            }
        }
        pushOwnChildren(element);
    }
}

bool Store::stateOfPin(const std::string& title, const std::string& system) const
{
    auto* table = m_dictFlags[system].asDictionary();
    return table && (*table)[title].boolValue();
}

bool Store::stateOfPin(const std::string& title) const
{
    for (auto& [system, table] : m_dictFlags) {
        if (table[title].boolValue())
            return true;
    }
    return false;
}

void Store::setState(bool state, const std::string& title, const std::string& system)
{
    for (auto& name : tablesSharedWith(system)) {
        if (auto* table = m_dictFlags.find(name); table && table->asDictionary())
            table->asDictionary()->set(title, Value(state));
    }
}

void Store::setState(bool state, const std::string& title)
{
    for (auto& [system, table] : m_dictFlags) {
        if (auto* pins = table.asDictionary(); pins && pins->contains(title))
            pins->set(title, Value(state));
    }
}

void Store::setStateForAllOfSystem(bool state, const std::string& system)
{
    for (auto& name : tablesSharedWith(system)) {
        auto* table = m_dictFlags.find(name);
        auto* pins = table ? table->asDictionary() : nullptr;
        if (!pins)
            continue;
        for (auto& [title, flag] : *pins)
            flag = Value(state);
    }
}

bool Store::systemHaveFlag(const std::string& system, const std::string& title) const
{
    auto* table = m_dictFlags[system].asDictionary();
    return table && table->contains(title);
}
