/*
 * Shows the "header" picture of the current exact view, looked up in the "views" of either the
 * system or the coloured part. Both public setters pass their node to one routine, which also
 * chooses how the picture is loaded.
 */
#include "content/CUIImageView.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "kit/UIImageResource.h"

void CUIImageView::initWithFrame(const CGRect& frame)
{
    UIImageView::initWithFrame(frame);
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
            view = views->findChild("view", Logic::instance()->currentExactView(), "header");
    }
    auto src = view ? view->getSrc() : std::nullopt;
    if (!src) {
        // Clears the picture, so that the one of an earlier view does not stay.
        setImage(nullptr);
        return;
    }
    int position = Logic::instance()->getIndex();
    // The main views, 0 to 3, load through the main controller.
    if (position >= 0 && position <= 3) {
        auto controller = MainViewController_Pad::fromStore();
        setImage(controller ? controller->getImageWithGlobalAndSrc(*src) : nullptr);
    } else {
        setImage(UIImage::imageFromResource(*src));
    }
}
