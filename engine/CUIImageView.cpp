/*
 * Shows the picture of a content node, either the view's own system or the manager's coloured
 * part, by finding the node's "view" element for the current exact view and loading its source.
 */
#include "engine/CUIImageView.h"

#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "engine/FramePictures.h"
#include "engine/MainScreenLink.h"

void CUIImageView::initWithFrame(CGRect frame)
{
    UIImageView::initWithFrame(frame);
    // UIImageView starts with user interaction off, unlike a plain view.
    setUserInteractionEnabled(true);
    m_children.clear();
}

void CUIImageView::setMainCurrentImage()
{
    setCurrentImageOf(system());
}

void CUIImageView::setMainColoredCurrentImage()
{
    setCurrentImageOf(MainManager::center()->coloredPart());
}

void CUIImageView::setCurrentImageOf(const std::shared_ptr<XMLNode>& node)
{
    std::shared_ptr<XMLNode> view;
    if (node) {
        if (auto views = node->findChild("views"))
            view = views->findChild("view", Logic::center()->currentExactView(), "header");
    }
    auto src = view ? view->getSrc() : std::nullopt;
    if (!src) {
        // Clearing the image keeps the previous view's picture from staying on when this node has
        // none for the current one.
        setImage(nullptr);
        return;
    }
    int position = Logic::center()->getIndex();
    if (position >= 0 && position <= 3) {
        auto controller = MainScreenLink::fromStore();
        setImage(controller ? controller->getImageWithGlobalAndSrc(*src) : nullptr);
    } else {
        setImage(FramePictures::loadPicture(FramePictures::resourcesDirectory() + "/" + *src));
    }
}
