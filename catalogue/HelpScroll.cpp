/*
 * Builds the scrolling list of help movies from the store's help data and reports the link that is
 * tapped. Loading the view makes an empty scroll view, then viewDidLoad either shows an alert or
 * lays out the sections from top to bottom, with a running y as the only layout state. A tap goes
 * to the delegate as the link's path and title, while the spinner being faded belongs to the
 * target panel.
 */
#include "catalogue/HelpScroll.h"

#include "catalogue/CustomButtonWithIcon.h"
#include "catalogue/HelpView.h"
#include "catalogue/LabelWithUnderlining.h"
#include "content/Store.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"

#include <cmath>

namespace {

constexpr CGFloat sectionWidth = 230;
constexpr CGFloat linkWidth = 226;
// Stands for no height limit when text is measured, so only the width makes it wrap.
constexpr CGFloat unbounded = 100000;

} // namespace

void HelpScroll::loadView()
{
    auto view = alloc_init<UIView>(&UIView::initWithFrame, CGRect { { 0, 0 }, { 250, 388 } });
    view->setBackgroundColor(UIColor::clearColor());
    m_scroll = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, view->bounds());
    m_scroll->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_scroll->setBackgroundColor(UIColor::clearColor());
    view->addSubview(m_scroll);
    setView(view);
}

void HelpScroll::viewDidLoad()
{
    const Array& sections = Store::instance()->helpData();
    if (sections.empty()) {
        auto alert = alloc<UIAlertView>();
        alert->initWithTitle("", NSLocalizedString("Data is not available. Please\ncheck your internet connection."), nullptr, NSLocalizedString("OK"));
        alert->show();
        return;
    }
    populateHelpPanel(sections);
}

void HelpScroll::populateHelpPanel(const Array& sections)
{
    CGFloat y = 0;
    auto sectionFont = UIFont::systemFontOfSize(18);
    for (const Value& section : sections) {
        std::string name = section["section"].stringValue();
        CGSize size = sizeWithFont(name, sectionFont, CGSize { sectionWidth, unbounded }, NSLineBreakByWordWrapping);
        auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRect { { 8, y }, size });
        label->setFont(sectionFont);
        label->setText(name);
        label->setNumberOfLines(0);
        label->setTextColor(UIColor::whiteColor());
        label->setBackgroundColor(UIColor::clearColor());
        m_scroll->addSubview(label);
        // Rounding down starts what follows on a whole point: from y 0, a heading 21.6 high gives
        // 31.6, stored as 31.
        y = std::floor(y + size.height + 10);

        const Array* files = section["files"].asArray();
        // A section without a file list gets its heading and no links.
        for (const Value& file : files ? *files : Array {}) {
            std::string title = file["newname"].stringValue();
            auto link = alloc<CustomButtonWithIcon>();
            link->initWithTitle(title);
            // The width is settled first because the height is then worked out from a frame that
            // already holds it.
            CGFloat width = sizeWithFont(title, link->title()->font(), CGSize { linkWidth, unbounded }, NSLineBreakByWordWrapping).width;
            CGRect frame { { 10, y + 5 }, { width, 0 } };
            frame.size.height = LabelWithUnderlining::getHeightWithRect(frame, title);
            link->setFrame(frame);
            link->setUrl(file["url"].stringValue());
            link->addTouchUpInsideEventTarget(self<HelpScroll>(), &HelpScroll::touch);
            m_scroll->addSubview(link);
            // With y at 31 and a link 20 high, the link covers 36 to 56 and y becomes 71, so the
            // next one starts at 76, 20 points below.
            y += frame.size.height + 20;
        }
        y += 15;
    }
    m_scroll->setContentSize({ view()->frame().size.width, y });
    performSelector(&HelpScroll::hideWheel, 0.1);
}

void HelpScroll::hideWheel()
{
    // The panel is held weakly and may have gone during the delay.
    auto panel = target();
    if (!panel)
        return;
    auto spinner = panel->activitiIndicator();
    // The wheel is stopped only on completion, so it keeps turning while it fades.
    UIView::animateWithDuration(0.5, [spinner] { spinner->setAlpha(0); }, [spinner](bool) { spinner->stopAnimating(); });
}

void HelpScroll::touch(UIControl* control)
{
    // The control that reports the tap is a child of the link, so the link is its superview; with
    // any other parent the cast gives null and the tap is ignored.
    auto* link = control ? dynamic_cast<CustomButtonWithIcon*>(control->superview()) : nullptr;
    auto listener = delegate();
    if (link && listener)
        listener->touchDelegate(link->url(), link->titleOfCustomButton());
}
