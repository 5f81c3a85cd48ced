#pragma once

#include "content/ContentError.h"
#include "content/NodeDictionary.h"
#include "platform/foundation/NSObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Area;
class System;
class XMLNode;

// Loads the content file into the system and area records and keeps the
// navigation state of the model: the part each system shows, the system nodes
// for display and the history from the root part down to the current part.
class MainManager : public NSObject {
public:
    static std::shared_ptr<MainManager> center();
    // Drops the singleton so that the next center() starts afresh (tests only).
    static void resetCenter();

    // Reads the named content resource of the main bundle. Nothing is built
    // when the file is missing or malformed; the reason is returned.
    std::optional<ContentError> loadXMLFile(const std::string& resourceName);
    // Reads a content file by path, as loadXMLFile does with the bundle's.
    std::optional<ContentError> loadXMLFileAtPath(const std::string& path);
    // The reader's end-of-document call. Content whose structure the model
    // cannot use builds nothing and leaves structureError().
    void callbackParser(const std::shared_ptr<XMLNode>& document);
    const std::optional<ContentError>& structureError() const { return m_structureError; }

    bool hasArea() const { return m_insertedArea; }
    // The records in the order they were built, each named (name() is its key).
    const std::vector<std::shared_ptr<System>>& systems() const { return m_systems; }
    const std::vector<std::shared_ptr<Area>>& areas() const { return m_areas; }
    std::shared_ptr<System> systemWithName(const std::string& name) const;
    std::shared_ptr<XMLNode> rootPart() const { return m_rootPart.lock(); }
    std::shared_ptr<XMLNode> coloredPart() const { return m_coloredPart.lock(); }
    void setColoredPart(const std::shared_ptr<XMLNode>& part) { m_coloredPart = part; }

    std::shared_ptr<XMLNode> currentPart() const;
    const std::vector<std::shared_ptr<XMLNode>>& getParts();
    const std::vector<std::shared_ptr<XMLNode>>& getSystemsForDisplay() const { return m_displaySystem; }
    const std::vector<std::shared_ptr<XMLNode>>& historyParts() const { return m_historyParts; }
    std::shared_ptr<XMLNode> getSystemForPart(const std::shared_ptr<XMLNode>& part);

    void enterToPart(const std::shared_ptr<XMLNode>& part);
    void back();
    void setInPart(const std::string& header);
    std::shared_ptr<XMLNode> getPartWithName(const std::string& header, const std::shared_ptr<XMLNode>& part);

    // The chosen point of a pin (not its inode), from the store's index.
    std::shared_ptr<XMLNode> inodeByTitle(const std::string& title) const;
    const NodeDictionary& getPointsInfo();
    const NodeDictionary& getPointsInfoLatin();
    std::optional<std::string> getNameOfArea() const;
    std::optional<std::string> getMasterSrcOfArea() const;

private:
    void updateParts();
    // The part's system node, made with the given header when it has none.
    std::shared_ptr<XMLNode> systemNodeOf(const std::shared_ptr<XMLNode>& part, const std::string& header);
    static std::shared_ptr<XMLNode> rootPartOf(const std::shared_ptr<System>& system);
    static std::shared_ptr<XMLNode> searchPart(const std::shared_ptr<XMLNode>& from, const std::string& header);

    std::vector<std::shared_ptr<System>> m_systems;
    std::vector<std::shared_ptr<Area>> m_areas;
    std::vector<std::shared_ptr<XMLNode>> m_tempparts;
    std::vector<std::shared_ptr<XMLNode>> m_displaySystem;
    std::vector<std::shared_ptr<XMLNode>> m_historyParts;
    bool m_insertedArea { false };
    NodeDictionary m_points;
    NodeDictionary m_pointsLatin;
    std::weak_ptr<XMLNode> m_rootPart;
    std::weak_ptr<XMLNode> m_coloredPart;
    std::optional<ContentError> m_structureError;
};
