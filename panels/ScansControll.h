#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NSTimer;
class ScansControll;
class UIImageView;
class UILabel;

// Who hears where the scan line came to rest: a scan view's title, or "C"
// for the cut's own view. The panel is null after a slide the main screen
// asked for.
class ScansControllDelegate {
public:
    virtual ~ScansControllDelegate() = default;
    virtual void scansControll(ScansControll* panel, const std::string& viewName) = 0;
};

// One scan position: the scan view's title and where the line stands for it,
// in points of the panel's picture along the line's axis.
struct ScanPoint {
    std::string view;
    float coord { 0 };
};

// The scan picker over a cross or trans section: a reduced reference picture
// with a cut line the user drags; the nearest scan position is reported to
// the delegate, and the line snaps onto it when released.
class ScansControll : public UIView {
public:
    static constexpr const char* kCenter = "C";

    void initWithFrame(CGRect frame) override;
    void setFrame(CGRect frame) override;
    void removeFromSuperview() override;

    void reset();
    void setVertical(bool vertical);
    bool isVertical() const { return m_vertical; }
    void setImage(const UIImageRef& image);
    double scaleOf(double height) const;
    double imageCenter() const;
    void appear(bool animated);
    void dismiss();

    void slideToCenter();
    void slideToSpecView();
    void checkFinish();
    void sendInfoToDelegate();
    double closestPoint();
    void startTimer();
    void stopTimer();
    void standBy();

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    // The view the picture shows: the selection, "C" read as the cut's own header.
    std::string getViewSelected() const;

    void setDelegate(const std::shared_ptr<ScansControllDelegate>& delegate) { m_delegate = delegate; }
    const std::vector<ScanPoint>& points() const { return m_points; }
    void setPoints(std::vector<ScanPoint> points) { m_points = std::move(points); }
    const std::string& viewSelected() const { return m_viewSelected; }
    void setViewSelected(std::string view) { m_viewSelected = std::move(view); }
    const std::string& previosSelectedView() const { return m_previosSelectedView; }
    const std::string& centerViewName() const { return m_centerViewName; }
    void setCenterViewName(std::string name) { m_centerViewName = std::move(name); }
    const std::string& slideToView() const { return m_slideToView; }
    void setSlideToView(std::string view) { m_slideToView = std::move(view); }
    bool disabled() const { return m_disabled; }
    void setDisabled(bool disabled) { m_disabled = disabled; }
    bool reactToSlide() const { return m_reactToSlide; }
    void setReactToSlide(bool react) { m_reactToSlide = react; }
    bool sliderIsMoving() const { return m_sliderIsMoving; }
    bool hasTimer() const { return m_standByDetector != nullptr; }
    const std::shared_ptr<UIImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<UIView>& line() const { return m_line; }
    const std::shared_ptr<UILabel>& hintLabel() const { return m_hintLabel; }

private:
    // Whether a touch at this coordinate along the line's axis moves the line.
    bool insideBand(CGPoint location) const;
    double coordinateOf(CGPoint location) const { return m_vertical ? location.x : location.y; }
    void moveLineTo(double position);
    void animateLineTo(double position, std::function<void()> then);
    void tellDelegate(ScansControll* panel);

    std::shared_ptr<UILabel> m_hintLabel;
    std::shared_ptr<UIImageView> m_imageView;
    std::shared_ptr<UIView> m_line;
    double m_imageHeight { 0 };
    double m_imageWidth { 0 };
    double m_lineX { -1 };
    double m_widthScale { 0 };
    std::string m_viewSelected { kCenter };
    std::string m_previosSelectedView { kCenter };
    std::vector<ScanPoint> m_points;
    double m_time { 0 };
    std::shared_ptr<NSTimer> m_standByDetector;
    bool m_disabled { false };
    bool m_vertical { true };
    std::weak_ptr<ScansControllDelegate> m_delegate;
    bool m_reactToSlide { true };
    bool m_sliderIsMoving { false };
    std::string m_centerViewName;
    std::string m_slideToView;
};
