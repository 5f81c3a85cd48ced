#pragma once

#include "platform/foundation/NSObject.h"

#include "content/NodeDictionary.h"

#include <memory>
#include <string>

class XMLNode;

// The common record of a body system and an area of the content.
class SimpleBlank : public NSObject {
public:
    bool isOn() const { return m_onOff; }
    void setOnOff(bool on) { m_onOff = on; }
    // Declared by the record but never set by the model.
    bool isLoaded() const { return m_loaded; }
    const std::shared_ptr<XMLNode>& rootNode() const { return m_rootNode; }
    void setRootNode(std::shared_ptr<XMLNode> node) { m_rootNode = std::move(node); }
    std::shared_ptr<XMLNode> infopoints() const { return m_infopoints.lock(); }
    void setInfopoints(const std::shared_ptr<XMLNode>& node) { m_infopoints = node; }
    const NodeDictionary& indexDictionary() const { return m_indexDictionary; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

private:
    bool m_onOff { false };
    bool m_loaded { false };
    std::shared_ptr<XMLNode> m_rootNode;
    std::weak_ptr<XMLNode> m_infopoints;
    NodeDictionary m_indexDictionary;
    std::string m_name;
};
