/*
 * Works out a sideways shift and applies a shift to the picture views; neither function remembers
 * it, so callers undo a move with the opposite one.
 */
#include "quiz/QuizPicture.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "engine/MainTransitionView.h"

namespace QuizPicture {

void moveBy(MainViewController_Pad& main, CGFloat dx)
{
    if (dx == 0)
        return;
    std::shared_ptr<UIView> picture[] { main.mainView(), main.scrollViewForMain() };
    for (auto& view : picture) {
        if (!view)
            continue;
        CGRect f = view->frame();
        f.origin.x += dx;
        view->setFrame(f);
    }
}

// With panelWidth 400, margin 20 and screenWidth 1024, x 300 gives 120 and x 1010 gives -6.
CGFloat shiftToShow(CGFloat x, CGFloat margin, CGFloat panelWidth, CGFloat screenWidth)
{
    const CGFloat lowest = panelWidth + margin;
    const CGFloat highest = screenWidth - margin;
    if (highest < lowest)
        return (panelWidth + screenWidth) / 2 - x;
    if (x < lowest)
        return lowest - x;
    if (x > highest)
        return highest - x;
    return 0;
}

}
