#pragma once

#include "content/SimpleBlank.h"

// One body system of the content, with the part currently shown for it.
class System : public SimpleBlank {
public:
    std::shared_ptr<XMLNode> inPart() const { return m_inPart.lock(); }
    void setInPart(const std::shared_ptr<XMLNode>& part) { m_inPart = part; }

private:
    std::weak_ptr<XMLNode> m_inPart;
};
