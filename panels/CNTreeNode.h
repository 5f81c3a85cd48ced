#pragma once

#include "platform/foundation/NSObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XMLNode;

// A node of the expandable trees the index's Media tab and the parts map show:
// a title, an optional content element, an expanded flag and a cached flat
// list of the visible subtree. Row r of such a table shows element r + 1 of
// the root's flattened list (element 0 is the root itself, never shown).
class CNTreeNode : public NSObject {
public:
    using NodeList = std::vector<std::shared_ptr<CNTreeNode>>;
    // The flattened list points into the tree it was taken from (a node's own
    // list holds the node itself, so owning pointers would make a cycle); it
    // stays valid as long as that tree does.
    using FlatList = std::vector<CNTreeNode*>;

    void initWithValue(std::string value);

    NodeList& children() { return children_; }
    const NodeList& children() const { return children_; }
    void addChild(const std::shared_ptr<CNTreeNode>& child);
    bool hasChildren() const { return !children_.empty(); }
    bool isRoot() const { return parent_.expired(); }
    int levelDepth() const;
    int descendantCount() const;

    const FlatList& flattenElements() { return flattenElementsWithCacheRefresh(false); }
    const FlatList& flattenElementsWithCacheRefresh(bool refresh);
    // Depth-first, pre-order over the whole tree, collapsed branches included.
    CNTreeNode* findNode(const std::string& value);
    // A deep copy, fully expanded, sharing the content elements.
    std::shared_ptr<CNTreeNode> copy() const;
    std::string description() const;

    int32_t index() const { return index_; }
    void setIndex(int32_t index) { index_ = index; }
    const std::string& value() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }
    std::shared_ptr<CNTreeNode> parent() const { return parent_.lock(); }
    void setParent(const std::shared_ptr<CNTreeNode>& parent) { parent_ = parent; }
    bool inclusive() const { return inclusive_; }
    void setInclusive(bool inclusive) { inclusive_ = inclusive; }
    std::shared_ptr<XMLNode> node() const { return node_.lock(); }
    void setNode(const std::shared_ptr<XMLNode>& node) { node_ = node; }

private:
    int32_t index_ { 0 };
    std::string value_;
    std::weak_ptr<CNTreeNode> parent_;
    NodeList children_;
    bool inclusive_ { true };
    std::unique_ptr<FlatList> flattenedTreeCache_;
    std::weak_ptr<XMLNode> node_;
};

// A row's node: element row + 1 of the root's flattened list, or null when the
// row lies outside it.
CNTreeNode* treeNodeForRow(CNTreeNode& root, long row);
