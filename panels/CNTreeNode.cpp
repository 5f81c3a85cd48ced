/*
 * Builds a tree of titled nodes and flattens its expanded part into a list that table rows index.
 * Each node caches its own list, and a parent's list is joined from those of its children.
 * Changing the tree doesn't clear these caches, so a caller must ask for a refresh to see the
 * change.
 */
#include "panels/CNTreeNode.h"

#include "platform/foundation/NSString.h"

void CNTreeNode::initWithValue(std::string value)
{
    value_ = std::move(value);
    inclusive_ = true;
}

void CNTreeNode::addChild(const std::shared_ptr<CNTreeNode>& child)
{
    child->parent_ = self<CNTreeNode>();
    children_.push_back(child);
}

int CNTreeNode::levelDepth() const
{
    int depth = 0;
    for (auto up = parent_.lock(); up; up = up->parent_.lock())
        ++depth;
    return depth;
}

// Counts visible descendants: a leaf and an expanded child with two leaves give 1 + 3 = 4.
int CNTreeNode::descendantCount() const
{
    if (!inclusive_)
        return 0;
    int count = 0;
    for (const auto& child : children_)
        count += child->hasChildren() ? 1 + child->descendantCount() : 1;
    return count;
}

const CNTreeNode::FlatList& CNTreeNode::flattenElementsWithCacheRefresh(bool refresh)
{
    // The refresh flag is passed down, so a forced rebuild renews the children's lists too.
    if (flattenedTreeCache_ && !refresh)
        return *flattenedTreeCache_;
    auto list = std::make_unique<FlatList>();
    list->reserve(static_cast<size_t>(descendantCount()) + 1);
    list->push_back(this);
    if (inclusive_) {
        for (const auto& child : children_) {
            const auto& sub = child->flattenElementsWithCacheRefresh(refresh);
            list->insert(list->end(), sub.begin(), sub.end());
        }
    }
    flattenedTreeCache_ = std::move(list);
    return *flattenedTreeCache_;
}

CNTreeNode* CNTreeNode::findNode(const std::string& value)
{
    // An explicit stack: part trees can be deep, and the walk must not recurse without bound.
    std::vector<CNTreeNode*> pending { this };
    while (!pending.empty()) {
        auto* node = pending.back();
        pending.pop_back();
        if (node->value_ == value)
            return node;
        // Pushed in reverse, so the first child is popped first and the order stays pre-order.
        for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it)
            pending.push_back(it->get());
    }
    return nullptr;
}

std::shared_ptr<CNTreeNode> CNTreeNode::copy() const
{
    // The copy's top node has no parent, and index values stay 0.
    auto copied = alloc_init<CNTreeNode>(&CNTreeNode::initWithValue, value_);
    copied->node_ = node_;
    for (const auto& child : children_)
        copied->addChild(child->copy());
    return copied;
}

std::string CNTreeNode::description() const
{
    std::string list = "(";
    for (size_t i = 0; i < children_.size(); ++i)
        list += (i ? ", " : "") + children_[i]->description();
    list += ")";
    return stringWithFormat("{ CNTreeNode, title = %@, index = %d, children = %@ }", value_, index_, list);
}

CNTreeNode* treeNodeForRow(CNTreeNode& root, long row)
{
    const auto& flat = root.flattenElements();
    // A list of four elements serves rows 0 to 2.
    if (row < 0 || static_cast<size_t>(row) + 1 >= flat.size())
        return nullptr;
    return flat[static_cast<size_t>(row) + 1];
}
