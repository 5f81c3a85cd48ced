#include "panels/CNHintsView.h"

namespace {

// The overlay covers the organ picture.
constexpr CGRect kOverlayFrame { { 0, 0 }, { 300, 380 } };

}

std::shared_ptr<CNHintsView> CNHintsView::hintsView()
{
    auto view = alloc_init<CNHintsView>(&CNHintsView::initWithFrame, kOverlayFrame);
    view->setAlpha(0);
    return view;
}

void CNHintsView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setUserInteractionEnabled(false);
    setBackgroundColor(UIColor::clearColor());
}
