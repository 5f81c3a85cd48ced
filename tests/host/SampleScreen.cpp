/*
 * Fills a window with a fixed arrangement of controls that host tests compare with known pixels.
 * Everything hangs from one root view the size of the window, with positions laid out by hand for
 * a screen 320 points wide; the lowest control ends at 460, so it fits a height of 480, and a
 * taller screen just has more background below. Moving or recolouring something here can break
 * tests that sample fixed points.
 */
#include "SampleScreen.h"

#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UIWindow.h"

#include <string>

namespace {

// Serves the views that start from a frame. The spinner is made separately because it is
// initialised with a style.
template<class T>
std::shared_ptr<T> make(CGRect frame)
{
    return alloc_init<T>(&T::initWithFrame, frame);
}

std::shared_ptr<UILabel> label(const std::string& text, CGRect frame, UIFontRef font, UIColorRef color)
{
    auto l = make<UILabel>(frame);
    l->setText(text);
    l->setFont(std::move(font));
    l->setTextColor(std::move(color));
    return l;
}

} // namespace

void buildSampleScreen(UIWindow& window, SampleScreenOptions options)
{
    auto root = make<UIView>(window.bounds());
    // 0.94 x 255 is 239.7, which rounds to the 240 the tests expect.
    root->setBackgroundColor(UIColor::colorWithWhite(0.94, 1));
    window.addSubview(root);

    auto title = label("Controls", CGRectMake(0, 20, 320, 30), UIFont::boldSystemFontOfSize(20), UIColor::blackColor());
    title->setTextAlignment(NSTextAlignmentCenter);
    root->addSubview(title);
    auto wrapped = label("A label that wraps its words over two lines and cuts the rest short at its tail end.",
        CGRectMake(15, 52, 290, 36), UIFont::systemFontOfSize(13), UIColor::darkGrayColor());
    wrapped->setNumberOfLines(2);
    root->addSubview(wrapped);

    const char* names[] = { "Normal", "Highlighted", "Selected", "Disabled" };
    // Buttons 68 wide every 74 points leave gaps of 6: they start at 15, 89, 163 and 237, and the
    // last ends at 305, as far from the right edge as the first is from the left. The index picks
    // both the title and the state, so the names must keep this order.
    for (int i = 0; i < 4; ++i) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(15 + i * 74, 96, 68, 34));
        button->setTitle(names[i], UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(10));
        // Every button gets the colours for all four states, so its state alone decides which one
        // its title shows.
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::yellowColor(), UIControlStateHighlighted);
        button->setTitleColor(UIColor::blackColor(), UIControlStateSelected);
        button->setTitleColor(UIColor::lightGrayColor(), UIControlStateDisabled);
        // In bytes about (41, 115, 191), the colour the tests look for in the first button.
        button->setBackgroundColor(UIColor::colorWithRed(0.16, 0.45, 0.75, 1));
        button->layer()->setCornerRadius(6);
        if (i == 1)
            button->setHighlighted(true);
        // Must come after the common background colour above, which would otherwise replace this
        // lighter one.
        if (i == 2) {
            button->setSelected(true);
            button->setBackgroundColor(UIColor::colorWithRed(0.55, 0.8, 1, 1));
        }
        if (i == 3) {
            button->setEnabled(false);
            button->setAlpha(0.6);
        }
        root->addSubview(button);
    }
    auto system = UIButton::buttonWithType(UIButtonTypeSystem);
    system->setFrame(CGRectMake(15, 136, 140, 30));
    system->setTitle("System button", UIControlStateNormal);
    root->addSubview(system);

    // The frames give just a position, since a UISwitch has a size of its own.
    auto on = make<UISwitch>(CGRectMake(15, 176, 0, 0));
    on->setOn(true);
    root->addSubview(on);
    auto off = make<UISwitch>(CGRectMake(80, 176, 0, 0));
    root->addSubview(off);
    auto spinner = alloc<UIActivityIndicatorView>();
    spinner->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleGray);
    // Placed by its centre, as the style and not a frame sets its size; at 20 x 20 it covers (160,
    // 181) to (180, 201).
    spinner->setCenter(CGPointMake(170, 191));
    spinner->startAnimating();
    root->addSubview(spinner);

    auto slider = make<UISlider>(CGRectMake(15, 216, 290, 31));
    slider->setValue(0.35f);
    root->addSubview(slider);
    auto progress = make<UIProgressView>(CGRectMake(15, 262, 290, 2));
    progress->setProgress(0.7f);
    root->addSubview(progress);

    auto scroll = make<UIScrollView>(CGRectMake(15, 280, 290, 180));
    scroll->setBackgroundColor(UIColor::whiteColor());
    scroll->layer()->setBorderWidth(1);
    scroll->layer()->setBorderColor(UIColor::lightGrayColor()->CGColor());
    for (int row = 0; row < 12; ++row) {
        // Rows are 30 high and numbered from 1, with blue for odd numbers and black for even.
        auto line = label("Scrolled row " + std::to_string(row + 1), CGRectMake(10, row * 30, 270, 30), UIFont::systemFontOfSize(15),
            row % 2 ? UIColor::blackColor() : UIColor::blueColor());
        scroll->addSubview(line);
    }
    // The content is 360 high in a view of 180, and as wide as the view, so it scrolls only up and
    // down.
    scroll->setContentSize(CGSizeMake(290, 12 * 30));
    // 45 is one and a half rows, so the list shows the lower half of row 2, rows 3 to 7 whole and
    // the upper half of row 8, which makes clipping visible at both edges.
    scroll->setContentOffset(CGPointMake(0, 45));
    if (options.flashScrollIndicators)
        scroll->flashScrollIndicators();
    root->addSubview(scroll);
}

