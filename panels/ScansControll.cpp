/*
 * Turns drags of a line across a reference picture into a chosen scan position and reports changes
 * to a delegate. Touches move the line, closestPoint writes the nearest position into
 * m_viewSelected, and m_previosSelectedView holds the last settled choice so that the same one is
 * not reported twice during a drag. Reports come from slow moves, from a repeating timer while the
 * finger is down, and from the end of the snap after release. Scan coordinates count from the
 * picture's edge while the line is placed in panel coordinates, so the picture's origin is added
 * or subtracted between the two.
 */
#include "panels/ScansControll.h"

#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITouch.h"

#include <cmath>

namespace {

constexpr double kStandByInterval = 0.4;
constexpr double kLineAnimation = 0.1;
constexpr double kAppearAnimation = 0.3;
// A slow drag reports as it goes; a fast one waits for the stand-by timer.
constexpr double kSlowMoveInterval = 0.09;
constexpr double kCatchUpDelay = 0.2;
constexpr CGFloat kLineThickness = 2;
constexpr const char* kNotCenter = "NotC";

}

void ScansControll::initWithFrame(CGRect frame)
{
    m_vertical = true;
    m_lineX = -1;
    UIView::initWithFrame(frame);
    layer()->setBorderWidth(1);
    layer()->setBorderColor(UIColor::colorWithRed(150 / 255.0, 149 / 255.0, 247 / 255.0, 0.7)->CGColor());
    layer()->setCornerRadius(6);
    setBackgroundColor(UIColor::colorWithRed(27 / 255.0, 27 / 255.0, 27 / 255.0, 0.7));

    m_hintLabel = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectZero);
    m_hintLabel->setText(NSLocalizedString("Drag line to change view"));
    m_hintLabel->setTextColor(UIColor::whiteColor());
    m_hintLabel->setTextAlignment(NSTextAlignmentCenter);
    m_hintLabel->setFont(UIFont::systemFontOfSize(13));
    m_hintLabel->setBackgroundColor(UIColor::clearColor());
    addSubview(m_hintLabel);
    m_imageView = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
    addSubview(m_imageView);
    m_line = alloc_init<UIView>(&UIView::initWithFrame, CGRectZero);
    m_line->setBackgroundColor(UIColor::blackColor());
    m_line->layer()->setBorderWidth(1);
    m_line->layer()->setBorderColor(UIColor::redColor()->CGColor());
    addSubview(m_line);

    // Starts transparent; appear brings the panel into view.
    setAlpha(0);
    m_viewSelected = kCenter;
    m_previosSelectedView = kCenter;
    m_reactToSlide = true;
    m_time = CFAbsoluteTimeGetCurrent();
    startTimer();
}

void ScansControll::reset()
{
    m_lineX = -1;
    m_vertical = true;
    m_viewSelected = kCenter;
    m_previosSelectedView = kCenter;
    // The scan positions go too, so setPoints has to come after a reset.
    m_points.clear();
    auto picture = m_imageView->frame();
    m_line->setFrame({ { picture.origin.x + picture.size.width / 2, picture.origin.y }, { kLineThickness, picture.size.height } });
}

void ScansControll::setVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    // Setting the same frame again runs the layout, which turns the line to the new axis.
    setFrame(frame());
}

void ScansControll::setImage(const UIImageRef& image)
{
    m_imageView->setImage(image);
    auto size = image ? image->size() : CGSizeZero;
    // Width over height: a 400 x 200 picture gives 2. Without an image it is 0 and the picture
    // area has no width.
    m_widthScale = size.height > 0 ? size.width / size.height : 0;
    setFrame(frame());
}

void ScansControll::setFrame(CGRect f)
{
    UIView::setFrame(f);
    // The line is the last subview initWithFrame makes, so once it exists the label and image view
    // do too.
    if (!m_line)
        return;
    m_hintLabel->setFrame({ { 0, f.size.height - 23 }, { f.size.width, 16 } });
    // In a panel 300 wide and 200 high the label starts at 177 and the picture is 169 high. With a
    // square image it is also 169 wide and starts at x 150 - 84.5 = 65.5.
    m_imageHeight = m_hintLabel->frame().origin.y - 8;
    m_imageWidth = std::fabs(static_cast<float>(m_widthScale * m_imageHeight));
    float x = std::fabs(f.size.width / 2 - m_imageWidth / 2);
    m_imageView->setFrame({ { x, 5 }, { m_imageWidth, m_imageHeight } });
    auto picture = m_imageView->frame();
    if (m_vertical) {
        // With a scan selected, layout goes through closestPoint, which also rewrites
        // m_viewSelected.
        double lineX = m_viewSelected == kCenter ? picture.origin.x + picture.size.width / 2 : closestPoint();
        m_line->setFrame({ { lineX, picture.origin.y }, { kLineThickness, picture.size.height } });
    } else {
        double lineY = m_viewSelected == kCenter ? picture.origin.y + picture.size.height / 2 : closestPoint();
        m_line->setFrame({ { picture.origin.x, lineY }, { picture.size.width, kLineThickness } });
    }
}

double ScansControll::scaleOf(double height) const
{
    // A source height of 338 shown 169 points high gives 0.5; a height of zero or less gives 1,
    // which avoids the division.
    return height > 0 ? m_imageHeight / height : 1;
}

// Measured from the picture's edge, like the coordinates of the scan points, so the two can be
// compared directly.
double ScansControll::imageCenter() const
{
    auto picture = m_imageView->frame();
    return (m_vertical ? picture.size.width : picture.size.height) / 2;
}

void ScansControll::appear(bool animated)
{
    if (!animated) {
        setAlpha(1);
        return;
    }
    auto self = this->self<ScansControll>();
    UIView::animateWithDuration(kAppearAnimation, [self] { self->setAlpha(1); });
}

void ScansControll::removeFromSuperview()
{
    // The stand-by timer would otherwise keep a removed panel alive and
    // reporting for the rest of the run.
    stopTimer();
    auto self = this->self<ScansControll>();
    // The blocks hold the panel until the fade ends. The base class method is named outright,
    // since the override would start another fade.
    UIView::animateWithDuration(kAppearAnimation, [self] { self->setAlpha(0); }, [self](bool) { self->UIView::removeFromSuperview(); });
}

void ScansControll::dismiss()
{
    stopTimer();
    UIView::removeFromSuperview();
}

// Selects as well as measures: it updates m_viewSelected and returns the panel coordinate to snap
// to. Take a picture starting at 60 and 200 wide, with scans at 30 and 150. A line at 200 is 140
// into the picture; the scan at 150 is 10 away and the centre 40, so the result is 150 + 60 = 210.
// A line at 170 is 110 in, the centre is nearest, and the result is 160.
double ScansControll::closestPoint()
{
    auto picture = m_imageView->frame();
    double start = m_vertical ? picture.origin.x : picture.origin.y;
    // Before any touch has placed it the line stands where it is drawn; read
    // as -1 it would snap a tap outside the picture to the first scan.
    double line = m_lineX >= 0 ? m_lineX : (m_vertical ? m_line->frame().origin.x : m_line->frame().origin.y);
    float a = static_cast<float>(line - start);
    float best = static_cast<float>(m_vertical ? picture.size.width : picture.size.height);
    double chosen = 0;
    for (auto& point : m_points) {
        float distance = std::fabs(a - point.coord);
        // The strict comparison lets the earlier of two equally near scans win.
        if (best > distance) {
            m_viewSelected = point.view;
            chosen = point.coord;
            best = distance;
        }
    }
    // A scan exactly as near as the centre wins over the centre.
    if (best > std::fabs(a - static_cast<float>(imageCenter()))) {
        chosen = imageCenter();
        m_viewSelected = kCenter;
    }
    return chosen + start;
}

void ScansControll::startTimer()
{
    // Stopping first means at most one timer runs, and a restart begins the interval afresh.
    stopTimer();
    // The timer holds the panel weakly: a panel taken off the screen is freed
    // even when nobody stopped its timer.
    std::weak_ptr<ScansControll> weak = self<ScansControll>();
    m_standByDetector = NSTimer::scheduledTimerWithTimeInterval(kStandByInterval, true, [weak](NSTimer& timer) {
        if (auto self = weak.lock())
            self->standBy();
        else
            timer.invalidate();
    });
}

void ScansControll::stopTimer()
{
    if (m_standByDetector)
        m_standByDetector->invalidate();
    m_standByDetector.reset();
}

void ScansControll::standBy()
{
    // The timer also runs while no finger is down, as after initWithFrame; those ticks do nothing.
    if (m_sliderIsMoving && m_reactToSlide) {
        closestPoint();
        if (m_viewSelected != m_previosSelectedView)
            tellDelegate(this);
        m_previosSelectedView = m_viewSelected;
    }
}

void ScansControll::tellDelegate(ScansControll* panel)
{
    // The delegate is held weakly; once it is gone nobody is told, but the callers still settle
    // the selection.
    if (auto delegate = m_delegate.lock())
        delegate->scansControll(panel, m_viewSelected);
}

bool ScansControll::insideBand(CGPoint location) const
{
    auto picture = m_imageView->frame();
    double start = m_vertical ? picture.origin.x : picture.origin.y;
    double length = m_vertical ? picture.size.width : picture.size.height;
    double at = coordinateOf(location);
    // Only the line's own axis counts, so a touch above or below the picture still moves a
    // vertical line. For a picture from 60 to 260 the accepted range lies strictly between 58 and
    // 259.
    return start - 2 < at && at < start + length - 1;
}

void ScansControll::moveLineTo(double position)
{
    auto frame = m_line->frame();
    if (m_vertical)
        frame.origin.x = position;
    else
        frame.origin.y = position;
    m_line->setFrame(frame);
}

void ScansControll::animateLineTo(double position, std::function<void()> then)
{
    // The animation block owns the panel while the line is moving.
    auto self = this->self<ScansControll>();
    UIView::animateWithDuration(kLineAnimation, [self, position] { self->moveLineTo(position); }, [then = std::move(then)](bool) {
        if (then)
            then();
    });
}

void ScansControll::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    m_sliderIsMoving = true;
    startTimer();
    auto* touch = touches.anyObject();
    if (!touch)
        return;
    auto location = touch->locationInView(this);
    // A touch outside the band leaves the line where it is, but its release still snaps the line
    // and may report.
    if (insideBand(location)) {
        m_lineX = coordinateOf(location);
        animateLineTo(m_lineX, nullptr);
    }
}

void ScansControll::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    // The timer is restarted on both ways out, so it fires 0.4 seconds after the last move and not
    // in the middle of a steady drag.
    stopTimer();
    double now = CFAbsoluteTimeGetCurrent();
    double sincePrevious = now - m_time;
    m_time = now;
    auto* touch = touches.anyObject();
    if (!touch || !insideBand(touch->locationInView(this))) {
        startTimer();
        return;
    }
    m_lineX = coordinateOf(touch->locationInView(this));
    moveLineTo(m_lineX);
    // Moves 0.12 seconds apart report at once; moves 0.02 seconds apart are left to the timer or
    // the release.
    if (sincePrevious > kSlowMoveInterval && m_reactToSlide) {
        closestPoint();
        if (m_viewSelected != m_previosSelectedView) {
            tellDelegate(this);
            m_previosSelectedView = m_viewSelected;
        }
    }
    startTimer();
}

void ScansControll::touchesEnded(const UITouchSet&, UIEvent*)
{
    // The choice is made now, but the report waits until the line has snapped into place. With
    // m_reactToSlide off it is not sent from here and the change stays pending, so checkFinish can
    // still send it.
    m_sliderIsMoving = false;
    stopTimer();
    double position = closestPoint();
    std::weak_ptr<ScansControll> weak = self<ScansControll>();
    animateLineTo(position, [weak] {
        auto self = weak.lock();
        if (self && self->m_viewSelected != self->m_previosSelectedView && self->m_reactToSlide)
            self->sendInfoToDelegate();
    });
}

void ScansControll::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    touchesEnded(touches, event);
}

void ScansControll::sendInfoToDelegate()
{
    // Checked again because the call may arrive after a delay, when the change has already been
    // reported.
    if (m_previosSelectedView != m_viewSelected)
        tellDelegate(this);
    m_previosSelectedView = m_viewSelected;
}

void ScansControll::checkFinish()
{
    // Picks up a choice that was left unreported, once the finger is up. With nothing pending, the
    // clock restarts so that the next move is timed from now.
    if (!m_sliderIsMoving && m_previosSelectedView != m_viewSelected) {
        performSelector(&ScansControll::sendInfoToDelegate, kCatchUpDelay);
        return;
    }
    m_time = CFAbsoluteTimeGetCurrent();
}

void ScansControll::slideToCenter()
{
    auto picture = m_imageView->frame();
    double centre = m_vertical ? picture.origin.x + picture.size.width / 2 : picture.origin.y + picture.size.height / 2;
    std::weak_ptr<ScansControll> weak = self<ScansControll>();
    animateLineTo(centre, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // The selection changes only when the line has arrived, unlike slideToSpecView, which sets
        // it before the animation.
        self->m_viewSelected = kCenter;
        // The report must read as a change so the cut comes back; once told,
        // the selection is settled, or the fade's catch-up would report "C"
        // a second time and fade again.
        self->m_previosSelectedView = kNotCenter;
        self->tellDelegate(nullptr);
        self->m_previosSelectedView = self->m_viewSelected;
    });
}

void ScansControll::slideToSpecView()
{
    // setSlideToView has to be called first. If that view is already selected the line stays put
    // and the delegate is told at once with a null panel; after an animated slide it receives this
    // panel.
    if (m_slideToView == m_viewSelected) {
        tellDelegate(nullptr);
        m_previosSelectedView = m_viewSelected;
        return;
    }
    double coord = 0;
    for (auto& point : m_points) {
        if (point.view == m_slideToView) {
            coord = point.coord;
            m_viewSelected = point.view;
            break;
        }
    }
    auto picture = m_imageView->frame();
    double start = m_vertical ? picture.origin.x : picture.origin.y;
    std::weak_ptr<ScansControll> weak = self<ScansControll>();
    animateLineTo(start + coord, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // Told without comparing against the previous selection, so a requested slide is reported
        // even if that view was the last one settled.
        self->tellDelegate(self.get());
        self->m_previosSelectedView = self->m_viewSelected;
    });
}

std::string ScansControll::getViewSelected() const
{
    return m_viewSelected == kCenter ? m_centerViewName : m_viewSelected;
}
