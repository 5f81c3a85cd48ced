/*
 * Turns a parsed content tree into System and Area records, then tracks which part of that tree
 * each system shows. callbackParser fills the records; the first getParts opens the root parts,
 * and enterToPart, back and setInPart move on from there. Each System's inPart holds its own
 * position, while m_tempparts and m_displaySystem are parallel lists rebuilt on a move and
 * m_historyParts is the trail that back() follows. The parts are nodes of the loaded tree itself,
 * so moving also writes attributes and child nodes into it.
 */
#include "content/MainManager.h"

#include "content/Area.h"
#include "content/ContentStructure.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "content/XMLParser.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Synchronized.h"

#include <algorithm>

namespace {

std::shared_ptr<MainManager>& sharedCenter()
{
    // Never destroyed: nothing of the model runs during the program's exit.
    static auto* center = new std::shared_ptr<MainManager>();
    return *center;
}

// The enclosing element two levels up (part -> parts -> part).
std::shared_ptr<XMLNode> grandparent(const std::shared_ptr<XMLNode>& node)
{
    auto parent = node ? node->parent() : nullptr;
    return parent ? parent->parent() : nullptr;
}

// A missing header on either side never matches, so two unnamed parts are not taken for the same
// one.
bool sameHeader(const std::shared_ptr<XMLNode>& node, const std::optional<std::string>& header)
{
    if (!node || !header)
        return false;
    auto own = node->header();
    return own && *own == *header;
}

void markAsSystem(const std::shared_ptr<XMLNode>& part)
{
    part->dattributes().set("type", std::string("system"));
}

}

std::shared_ptr<MainManager> MainManager::center()
{
    // The lock spans both the test and the creation, so two threads asking at once get the same
    // instance.
    Synchronized lock(typeid(MainManager));
    auto& center = sharedCenter();
    if (!center)
        center = alloc_init<MainManager>();
    // The caller gets its own shared pointer, so an instance in use outlives resetCenter().
    return center;
}

void MainManager::resetCenter()
{
    Synchronized lock(typeid(MainManager));
    sharedCenter().reset();
}

std::optional<ContentError> MainManager::loadXMLFile(const std::string& resourceName)
{
    auto path = NSBundle::mainBundle().pathForResource(resourceName, "");
    if (path.empty())
        return ContentError { resourceName, "the content file is missing from the bundle" };
    return loadXMLFileAtPath(path);
}

std::optional<ContentError> MainManager::loadXMLFileAtPath(const std::string& path)
{
    // The callback writes this error only on a fault, so one left by an earlier load would be
    // reported for this file too.
    m_structureError.reset();
    auto parser = alloc_init<XMLParser>();
    parser->setDelegate(self<MainManager>(), &MainManager::callbackParser);
    parser->parseXMLFile(path);
    if (parser->error())
        return parser->error();
    if (!m_structureError)
        return std::nullopt;
    // The callback sees the document but not where it came from, so the path is filled in here.
    m_structureError->path = path;
    return m_structureError;
}

void MainManager::callbackParser(const std::shared_ptr<XMLNode>& document)
{
    if (!document)
        return;
    document->setParent(nullptr);

    auto skeleton = document->findChild("skeleton");
    std::shared_ptr<XMLNode> root;
    if (skeleton) {
        root = skeleton->findChild("part");
    } else {
        root = document->findChild("part");
        skeleton = root;
    }
    // Held weakly: it is the System's rootNode that keeps the tree, and with it this part, alive.
    m_rootPart = root;
    auto info = document->findChild("info");
    auto pointsInfo = info ? info->findChild("pointsinfo") : nullptr;

    // The model needs a skeleton holding the root part, and the reader links
    // pins to their information only when the points come first.
    if (auto fault = contentStructureFault(*document)) {
        m_structureError = ContentError { "", *fault };
        return;
    }

    auto system = alloc_init<System>();
    system->setRootNode(document);
    // skeleton is null when the document has neither a skeleton nor a part, so this use must stay
    // behind the structure check.
    auto firstPart = skeleton->findChild("part");
    system->setName(firstPart ? firstPart->header().value_or("") : "");
    system->setInfopoints(pointsInfo);
    m_systems.push_back(system);
    // Records start switched off, and back() passes over systems that are off.
    system->setOnOff(true);

    // Only a document with a header of its own yields an area, which shares the tree and the
    // points with the system.
    if (auto areaName = document->header()) {
        auto area = alloc_init<Area>();
        area->setRootNode(document);
        area->setName(*areaName);
        area->setInfopoints(pointsInfo);
        m_areas.push_back(area);
        m_insertedArea = true;
    }

    // Posted last, so observers already find the system and its area in the lists.
    NSNotificationCenter::defaultCenter().postNotificationName("kParserCallbackNotification", system);
}

std::shared_ptr<System> MainManager::systemWithName(const std::string& name) const
{
    for (auto& system : m_systems) {
        if (system->name() == name)
            return system;
    }
    return nullptr;
}

std::shared_ptr<XMLNode> MainManager::currentPart() const
{
    return m_tempparts.empty() ? nullptr : m_tempparts.back();
}

std::shared_ptr<XMLNode> MainManager::rootPartOf(const std::shared_ptr<System>& system)
{
    // By name, not by position: an element that no rule reads may come first.
    auto document = system ? system->rootNode() : nullptr;
    auto skeleton = document ? document->findChild("skeleton") : nullptr;
    return skeleton ? skeleton->findChild("part") : nullptr;
}

const std::vector<std::shared_ptr<XMLNode>>& MainManager::getParts()
{
    // A non-empty list means navigation has begun; opening the root parts again would throw away
    // the current position.
    if (!m_tempparts.empty())
        return m_tempparts;
    for (auto& system : m_systems) {
        auto root = rootPartOf(system);
        if (!root)
            continue;
        markAsSystem(root);
        m_tempparts.push_back(root);
        system->setInPart(root);
        m_displaySystem.insert(m_displaySystem.begin(), getSystemForPart(root));
    }
    // The history begins with the same part that currentPart() reports, the last in the list.
    if (!m_tempparts.empty())
        m_historyParts.push_back(m_tempparts.back());
    // Puts both lists in the order of m_systems; the system nodes made in the loop are found
    // again, not made twice.
    updateParts();
    return m_tempparts;
}

void MainManager::updateParts()
{
    m_displaySystem.clear();
    m_tempparts.clear();
    for (auto& system : m_systems) {
        // A system that is in no part is left out, so positions in these lists need not match
        // those in m_systems.
        auto part = system->inPart();
        if (!part)
            continue;
        m_displaySystem.push_back(systemNodeOf(part, system->name()));
        m_tempparts.push_back(part);
    }
}

std::shared_ptr<XMLNode> MainManager::systemNodeOf(const std::shared_ptr<XMLNode>& part, const std::string& header)
{
    // The node of the first visit is kept, and a different header passed later has no effect on
    // it.
    if (auto existing = part->findChild("system"))
        return existing;
    auto node = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("system"));
    // getNameOfArea climbs from the system node to its part through this link.
    node->setParent(part);
    part->children().push_back(node);
    // The part's own views, shared: the views node keeps the part as parent.
    if (auto views = part->findChild("views"))
        node->children().push_back(views);
    node->dattributes().set("header", header);
    return node;
}

std::shared_ptr<XMLNode> MainManager::getSystemForPart(const std::shared_ptr<XMLNode>& part)
{
    if (!part)
        return nullptr;
    return systemNodeOf(part, part->header().value_or(""));
}

void MainManager::enterToPart(const std::shared_ptr<XMLNode>& part)
{
    if (!part)
        return;
    m_displaySystem.clear();
    m_tempparts.clear();
    auto header = part->header();
    for (auto& system : m_systems) {
        auto current = system->inPart();
        auto parts = current ? current->findChild("parts") : nullptr;
        if (!parts)
            continue;
        for (auto& child : parts->children()) {
            // Compared by header rather than identity, so each system moves to its own sub-part of
            // that name. A system without one keeps its inPart but drops out of both lists.
            if (child->key() != "part" || !sameHeader(child, header))
                continue;
            markAsSystem(child);
            m_tempparts.push_back(child);
            system->setInPart(child);
            m_displaySystem.push_back(systemNodeOf(child, system->name()));
            break;
        }
    }
    if (!m_tempparts.empty()) {
        m_historyParts.push_back(m_tempparts.back());
        return;
    }
    // A jump to a part that is not a direct sub-part: it becomes current, the
    // history stays as it was.
    if (m_systems.empty())
        return;
    auto& system = m_systems.back();
    m_displaySystem.push_back(systemNodeOf(part, system->name()));
    m_tempparts.push_back(part);
    system->setInPart(part);
}

void MainManager::back()
{
    // With one system and the history body, arm, hand, popping hand makes arm the target; the part
    // two levels above hand is arm, so arm becomes current. With only body left, the history runs
    // empty, target stays unset and the root part is put back below, so going back at the root
    // stays there.
    if (!m_historyParts.empty())
        m_historyParts.pop_back();
    std::optional<std::string> target;
    if (!m_historyParts.empty())
        target = m_historyParts.back()->header();

    m_displaySystem.clear();
    std::vector<std::shared_ptr<XMLNode>> parts;
    auto root = rootPart();
    for (auto& system : m_systems) {
        if (!system->isOn())
            continue;
        auto enclosing = system->inPart();
        // Only a system whose part is on display climbs a level; another is tested where it
        // stands. This reads m_tempparts, so the old list has to last until the loop ends.
        if (std::find(m_tempparts.begin(), m_tempparts.end(), enclosing) != m_tempparts.end())
            enclosing = grandparent(enclosing);
        // The root part qualifies whatever the target, even when it has no header.
        bool qualifies = enclosing && (sameHeader(enclosing, target) || enclosing == root);
        if (!qualifies) {
            // After a jump the enclosing part need not be the part the history
            // returns to; go to the history's last part (the root part when
            // the history ran out) rather than leave nothing current.
            if (m_historyParts.empty() && root)
                m_historyParts.push_back(root);
            enclosing = m_historyParts.empty() ? nullptr : m_historyParts.back();
        }
        if (!enclosing)
            continue;
        markAsSystem(enclosing);
        parts.push_back(enclosing);
        system->setInPart(enclosing);
        m_displaySystem.push_back(systemNodeOf(enclosing, system->name()));
    }
    m_tempparts = std::move(parts);
}

std::shared_ptr<XMLNode> MainManager::searchPart(const std::shared_ptr<XMLNode>& from, const std::string& header)
{
    std::shared_ptr<XMLNode> found;
    XMLNode::walkSubParts(from, [&](const std::shared_ptr<XMLNode>& part) {
        if (!sameHeader(part, header))
            return XMLNode::Walk::Into;
        found = part;
        return XMLNode::Walk::Stop;
    });
    return found;
}

void MainManager::setInPart(const std::string& header)
{
    for (auto& system : m_systems) {
        auto root = rootPartOf(system);
        if (!root)
            continue;
        if (sameHeader(root, header)) {
            system->setInPart(root);
            continue;
        }
        // Several parts may carry the same header; a system already in one of them stays there
        // instead of jumping to the first that the search finds.
        if (sameHeader(system->inPart(), header))
            continue;
        // When the search finds nothing, the system stays in the part it was in.
        if (auto found = searchPart(root, header))
            system->setInPart(found);
    }

    m_historyParts.clear();
    if (!m_systems.empty()) {
        // Rebuilds the trail from the last system's part upwards, putting each enclosing part in
        // front: hand inside arm inside body gives body, arm, hand. The climb ends where the node
        // two levels up is not a part.
        for (auto part = m_systems.back()->inPart(); part; ) {
            m_historyParts.insert(m_historyParts.begin(), part);
            auto enclosing = grandparent(part);
            if (!enclosing || enclosing->key() != "part")
                break;
            part = enclosing;
        }
    }
    updateParts();
}

std::shared_ptr<XMLNode> MainManager::getPartWithName(const std::string& header, const std::shared_ptr<XMLNode>& part)
{
    if (part)
        return searchPart(part, header);
    auto root = m_systems.empty() ? nullptr : rootPartOf(m_systems.front());
    // The root is compared by itself before the search goes through its sub-parts.
    if (sameHeader(root, header))
        return root;
    return searchPart(root, header);
}

std::shared_ptr<XMLNode> MainManager::inodeByTitle(const std::string& title) const
{
    return Store::instance()->indexDictionary().objectForKey(title);
}

const NodeDictionary& MainManager::getPointsInfo()
{
    // Filled once, then reused. While nothing has matched, m_points stays empty and the next call
    // tries again, so the store's index may be filled after a first call.
    if (!m_points.empty() || m_systems.empty())
        return m_points;
    auto document = m_systems.back()->rootNode();
    auto info = document ? document->findChild("info") : nullptr;
    auto pointsInfo = info ? info->findChild("pointsinfo") : nullptr;
    if (!pointsInfo)
        return m_points;
    auto& index = Store::instance()->indexDictionary();
    for (auto& inode : pointsInfo->children()) {
        if (inode->key() != "inode")
            continue;
        auto title = inode->title();
        // The pin's own point, not another pin's of the same title.
        auto point = title ? index.objectForKey(*title) : nullptr;
        // Take two inodes of one title with ids 7 and 9, and an indexed point whose infoid is 7:
        // only inode 7 is taken, where 9 would otherwise replace it under the shared title.
        if (!point || point->stringForKey("infoid") != inode->stringForKey("id"))
            continue;
        m_points.setObject(inode, *title);
        auto latin = inode->stringForKey("titlelatin");
        if (latin && !latin->empty())
            m_pointsLatin.setObject(inode, *latin);
    }
    return m_points;
}

const NodeDictionary& MainManager::getPointsInfoLatin()
{
    // Both tables are filled in the same pass, so the Latin one is complete only after this call.
    getPointsInfo();
    return m_pointsLatin;
}

std::optional<std::string> MainManager::getNameOfArea() const
{
    if (m_displaySystem.empty())
        return std::nullopt;
    auto part = m_displaySystem.front()->parent();
    return part ? part->header() : std::nullopt;
}

std::optional<std::string> MainManager::getMasterSrcOfArea() const
{
    if (m_systems.empty())
        return std::nullopt;
    auto root = rootPartOf(m_systems.back());
    return root ? root->header() : std::nullopt;
}
