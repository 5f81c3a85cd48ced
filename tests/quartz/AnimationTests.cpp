/*
 * Exercises layer animations on a virtual clock: a case attaches an animation to a layer, moves
 * the clock with advance and compares the presentation layer with values worked out by hand. The
 * layer itself holds the model values, which a running animation leaves alone, so the two are
 * checked separately. Most cases share the fixture's layer, and those about start and stop
 * messages hand its recorder to the animation as delegate. Those messages come through the run
 * loop, so the loop must run before they are counted. The last case ends a whole child process
 * while a layer is still animating.
 */
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CAKeyframeAnimation.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CAShapeLayer.h"

#include "support/VirtualClockTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records what an animation delegate hears, with the clock time.
class Recorder : public NSObject, public CAAnimationDelegate {
public:
    // Keeps the animation it was told about, so a case can tell by its values which of two
    // animations ended.
    struct Stop {
        std::shared_ptr<CAAnimation> animation;
        bool finished;
        double time;
    };
    void animationDidStart(const std::shared_ptr<CAAnimation>&) override { starts.push_back(CACurrentMediaTime()); }
    void animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool finished) override
    {
        stops.push_back({ animation, finished, CACurrentMediaTime() });
    }
    std::vector<double> starts;
    std::vector<Stop> stops;
};

// Asks for a new presentation layer at each call, so the result belongs to the clock time of the
// call; advance first, then read.
double presentedOpacity(CALayer& layer) { return layer.presentationLayer()->opacity(); }

CATransform3D presentedTransform(CALayer& layer) { return layer.presentationLayer()->transform(); }

CGPathRef rectanglePath(CGRect rect) { return CGPathCreateWithRect(rect, nullptr); }

// Flattens the points in element order, so that paths of the same structure can be compared index
// by index.
std::vector<CGPoint> pointsOf(const CGPathRef& path)
{
    std::vector<CGPoint> points;
    for (const auto& element : path->elements())
        for (int i = 0; i < element.pointCount(); ++i)
            points.push_back(element.points[i]);
    return points;
}

class LayerAnimation : public VirtualClockTest {
protected:
    std::shared_ptr<CALayer> layer = CALayer::layer();
    // Hears nothing until a case passes it to setDelegate. The lifetime case resets this pointer
    // and the layer's, so code added there must not use them afterwards.
    std::shared_ptr<Recorder> recorder = alloc_init<Recorder>();
};

}

// Opacity runs from 0 to 0.8 in 0.4 seconds, so 0.2 seconds in it shows 0.4. The model stays at 1,
// a value the animation never reaches, which makes it plain which of the two is showing.
TEST_F(LayerAnimation, BasicAnimationSampledAtStartMiddleAndEnd)
{
    double start = now();
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(0.8);
    fade->setDuration(0.4);
    fade->setDelegate(recorder);
    layer->addAnimation(fade, "fade");
    // The model value does not move.
    EXPECT_FLOAT_EQ(layer->opacity(), 1);

    EXPECT_NEAR(presentedOpacity(*layer), 0.0, 1e-5);
    advance(0.2);
    EXPECT_NEAR(presentedOpacity(*layer), 0.4, 1e-5);
    EXPECT_TRUE(recorder->stops.empty());
    ASSERT_EQ(recorder->starts.size(), 1u);
    // The clock has moved on by 0.2 since the animation was added, yet the recorded time is the
    // starting one: the message went out before the clock moved.
    EXPECT_NEAR(recorder->starts[0], start, 1e-5);

    // Lands exactly on the end, 0.2 + 0.2 = 0.4, which already counts as over: the last value,
    // 0.8, is not shown any more.
    advance(0.2);
    // Removed on completion: the model value shows again.
    EXPECT_NEAR(presentedOpacity(*layer), 1.0, 1e-5);
    EXPECT_TRUE(layer->animationKeys().empty());
    ASSERT_EQ(recorder->stops.size(), 1u);
    EXPECT_TRUE(recorder->stops[0].finished);
    EXPECT_NEAR(recorder->stops[0].time, start + 0.4, 1e-5);
}

TEST_F(LayerAnimation, LayerKeepsACopy)
{
    auto move = CABasicAnimation::animationWithKeyPath("position");
    move->setToValue(CGPoint { 100, 0 });
    move->setDuration(1);
    layer->addAnimation(move, "move");
    // Changes the caller's object after it was added; the attached one must still say 1.
    move->setDuration(10);
    auto attached = layer->animationForKey("move");
    ASSERT_TRUE(attached);
    EXPECT_NE(attached, move);
    EXPECT_EQ(attached->duration(), 1);
}

// Both ways of ending early, by a second animation under the same key and by removal, report
// finished as false.
TEST_F(LayerAnimation, ReplacedAndRemovedAnimationsReportUnfinishedOnTheRunLoop)
{
    auto first = CABasicAnimation::animationWithKeyPath("opacity");
    first->setToValue(0.0);
    first->setDuration(1);
    first->setDelegate(recorder);
    layer->addAnimation(first, "fade");
    auto second = CABasicAnimation::animationWithKeyPath("opacity");
    second->setToValue(0.5);
    second->setDuration(1);
    second->setDelegate(recorder);
    layer->addAnimation(second, "fade");

    EXPECT_EQ(layer->animationKeys(), std::vector<std::string> { "fade" });
    // Not inside addAnimation: the caller finishes first.
    EXPECT_TRUE(recorder->stops.empty());
    // Delivers what is waiting without moving the clock, so the replacing animation is still at
    // its start afterwards.
    loop().runUntilIdle();
    ASSERT_EQ(recorder->stops.size(), 1u);
    EXPECT_FALSE(recorder->stops[0].finished);
    // Only the first animation runs to 0, the second runs to 0.5, so this proves that the replaced
    // one was reported.
    EXPECT_EQ(std::dynamic_pointer_cast<CABasicAnimation>(recorder->stops[0].animation)->toValue(), CAValue(0.0));

    layer->removeAnimationForKey("fade");
    EXPECT_TRUE(layer->animationKeys().empty());
    // Goes well past the one second duration, so a natural end reported on top of the removal
    // would show up as a third stop.
    advance(2);
    ASSERT_EQ(recorder->stops.size(), 2u);
    EXPECT_FALSE(recorder->stops[1].finished);
    // The removal is reported before the clock moves, hence the start time and not a time two
    // seconds later.
    EXPECT_DOUBLE_EQ(recorder->stops[1].time, VirtualClock::defaultStartTime);
}

TEST_F(LayerAnimation, KeysListInOrderAndRemoveAll)
{
    for (const char* key : { "a", "b", "c" }) {
        auto animation = CABasicAnimation::animationWithKeyPath("opacity");
        animation->setDelegate(recorder);
        layer->addAnimation(animation, key);
    }
    // Has no delegate, so the count of stops below stays at three, and its key is not among those
    // expected in the list.
    layer->addAnimation(CABasicAnimation::animationWithKeyPath("opacity"), "");
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_TRUE(layer->hasAnimations());
    EXPECT_FALSE(layer->animationForKey("missing"));
    layer->removeAllAnimations();
    EXPECT_FALSE(layer->hasAnimations());
    loop().runUntilIdle();
    EXPECT_EQ(recorder->stops.size(), 3u);
    for (const auto& stop : recorder->stops)
        EXPECT_FALSE(stop.finished);
}

TEST_F(LayerAnimation, KeyframeScalesWithFillForwardsStayAfterTheEnd)
{
    auto pop = CAKeyframeAnimation::animationWithKeyPath("transform");
    pop->setValues({ CATransform3DMakeScale(0.5, 0.5, 1), CATransform3DMakeScale(1.2, 1.2, 1), CATransform3DMakeScale(0.9, 0.9, 1),
        CATransform3DMakeScale(1, 1, 1) });
    // Fractions of the duration: with 0.2 seconds, the key frames fall at 0, 0.1, 0.18 and 0.2.
    pop->setKeyTimes({ 0, 0.5, 0.9, 1 });
    pop->setDuration(0.2);
    pop->setFillMode(kCAFillModeForwards);
    pop->setRemovedOnCompletion(false);
    pop->setDelegate(recorder);
    // No key frame has a scale of 3, so the model cannot be mistaken for a held last frame.
    layer->setTransform(CATransform3DMakeScale(3, 3, 1));
    layer->addAnimation(pop, "show");

    struct Sample {
        double time;
        // Times count from the start. At 0.05 the first segment is half done, 0.5 + 0.7 / 2 =
        // 0.85; at 0.14 the second is, halfway from 1.2 to 0.9, which is 1.05. At 0.5 the
        // animation is long over and its last frame is held.
        double scale;
    } samples[] = { { 0, 0.5 }, { 0.05, 0.85 }, { 0.1, 1.2 }, { 0.14, 1.05 }, { 0.18, 0.9 }, { 0.2, 1.0 }, { 0.5, 1.0 } };
    double elapsed = 0;
    for (const auto& sample : samples) {
        // The clock moves by steps while the samples hold absolute times, so they must be listed
        // in rising order.
        advance(sample.time - elapsed);
        elapsed = sample.time;
        EXPECT_NEAR(presentedTransform(*layer).m11, sample.scale, 1e-5) << "at " << sample.time;
        EXPECT_NEAR(presentedTransform(*layer).m22, sample.scale, 1e-5) << "at " << sample.time;
    }
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string> { "show" });
    // The end is reported once when the duration is up, even though the animation stays attached.
    ASSERT_EQ(recorder->stops.size(), 1u);
    EXPECT_TRUE(recorder->stops[0].finished);
    // A later removal does not report a second time.
    layer->removeAnimationForKey("show");
    loop().runUntilIdle();
    EXPECT_EQ(recorder->stops.size(), 1u);
    EXPECT_NEAR(presentedTransform(*layer).m11, 3, 1e-5);
}

TEST_F(LayerAnimation, KeyTimesEndingEarlyHoldTheLastValue)
{
    auto hide = CAKeyframeAnimation::animationWithKeyPath("transform");
    hide->setValues({ CATransform3DMakeScale(1, 1, 1), CATransform3DMakeScale(0.5, 0.5, 1), CATransform3DMakeScale(0, 0, 1) });
    hide->setKeyTimes({ 0, 0.5, 0.9 });
    hide->setDuration(0.1);
    hide->setFillMode(kCAFillModeForwards);
    hide->setRemovedOnCompletion(false);
    layer->addAnimation(hide, "hide");
    // 0.07 of 0.1 seconds is 0.7, halfway between the key times 0.5 and 0.9, so the scale is
    // halfway from 0.5 to 0.
    advance(0.07);
    EXPECT_NEAR(presentedTransform(*layer).m11, 0.25, 1e-5);
    // Now at 0.95, past the last key time but before the end of the duration.
    advance(0.025);
    EXPECT_NEAR(presentedTransform(*layer).m11, 0, 1e-5);
}

TEST_F(LayerAnimation, KeyframeSegmentsTakeTheirOwnTimingFunctions)
{
    auto steps = CAKeyframeAnimation::animationWithKeyPath("opacity");
    steps->setValues({ 0.0, 1.0, 0.0 });
    // One function for two segments. Without key times the three values are spread evenly, so each
    // segment lasts one second of the two.
    steps->setTimingFunctions({ CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn) });
    steps->setDuration(2);
    layer->addAnimation(steps, "steps");
    advance(0.5);
    EXPECT_NEAR(presentedOpacity(*layer), 0.3153, 1e-3);
    advance(1);
    // The second segment has no function of its own: linear.
    EXPECT_NEAR(presentedOpacity(*layer), 0.5, 1e-5);
}

TEST_F(LayerAnimation, RepeatAutoreverseDelayAndFill)
{
    // Each case fades from 0 to 1 in one second over a model opacity of 1. Repeating twice, 1.25
    // is a quarter into the second pass; 1.5 repeats stop halfway through it and hold 0.5. A
    // repeat count of 0 still plays once.
    struct Case {
        const char* name;
        float repeatCount;
        bool autoreverses;
        double delay;
        CAFillMode fill;
        std::vector<std::pair<double, double>> samples; // time, opacity
    };
    Case cases[] = {
        { "repeats twice", 2, false, 0, kCAFillModeRemoved, { { 0.5, 0.5 }, { 1.25, 0.25 }, { 2.0, 1.0 } } },
        { "autoreverses", 0, true, 0, kCAFillModeRemoved, { { 0.5, 0.5 }, { 1.0, 1.0 }, { 1.5, 0.5 }, { 1.99, 0.01 }, { 2.0, 1.0 } } },
        { "half a repeat held forwards", 1.5, false, 0, kCAFillModeForwards, { { 1.25, 0.25 }, { 3.0, 0.5 } } },
        { "delayed shows the model until it starts", 0, false, 1, kCAFillModeRemoved, { { 0.5, 1.0 }, { 1.5, 0.5 } } },
        { "delayed with fill backwards shows the start", 0, false, 1, kCAFillModeBackwards, { { 0.5, 0.0 }, { 1.5, 0.5 }, { 2.5, 1.0 } } },
    };
    for (const auto& c : cases) {
        loop().useVirtualClock();
        auto target = CALayer::layer();
        auto animation = CABasicAnimation::animationWithKeyPath("opacity");
        animation->setFromValue(0.0);
        animation->setToValue(1.0);
        animation->setDuration(1);
        animation->setRepeatCount(c.repeatCount);
        animation->setAutoreverses(c.autoreverses);
        animation->setFillMode(c.fill);
        // The value held after the end comes from the animation, so the case that fills forwards
        // has to keep it attached.
        animation->setRemovedOnCompletion(c.fill != kCAFillModeForwards);
        // A begin time is a point on the clock, not a delay, so the current time is added; 0
        // starts at once.
        animation->setBeginTime(c.delay > 0 ? CACurrentMediaTime() + c.delay : 0);
        target->setOpacity(1);
        target->addAnimation(animation, "a");
        double elapsed = 0;
        for (auto [time, opacity] : c.samples) {
            advance(time - elapsed);
            elapsed = time;
            EXPECT_NEAR(presentedOpacity(*target), opacity, 1e-5) << c.name << " at " << time;
        }
    }
}

TEST_F(LayerAnimation, MissingEndsStandForTheValueBeneath)
{
    // toValue alone runs from the model value; the model keeps its value.
    auto tint = CABasicAnimation::animationWithKeyPath("backgroundColor");
    tint->setToValue(CGColorCreateGenericGray(0.4, 1));
    tint->setDuration(0.6);
    layer->setBackgroundColor(CGColorCreateGenericRGB(1, 0, 0, 1));
    // The key is only a name for the animation; the key path above decides that the background
    // colour is what changes.
    layer->addAnimation(tint, "borderColor");
    advance(0.3);
    auto shown = layer->presentationLayer()->backgroundColor()->rgba();
    // Halfway from the red model to 0.4 grey: red is (1 + 0.4) / 2 and green (0 + 0.4) / 2.
    EXPECT_NEAR(shown.red, 0.7, 1e-5);
    EXPECT_NEAR(shown.green, 0.2, 1e-5);
    EXPECT_NEAR(shown.alpha, 1, 1e-5);
    EXPECT_EQ(layer->backgroundColor()->rgba().red, 1);

    // fromValue alone runs back to the model value.
    auto slide = CABasicAnimation::animationWithKeyPath("position");
    slide->setFromValue(CGPoint { 0, 0 });
    slide->setDuration(1);
    layer->setPosition({ 100, 50 });
    layer->addAnimation(slide, "slide");
    advance(0.5);
    EXPECT_NEAR(layer->presentationLayer()->position().x, 50, 1e-5);
    EXPECT_NEAR(layer->presentationLayer()->position().y, 25, 1e-5);
}

TEST_F(LayerAnimation, TimingFunctionShapesTheProgress)
{
    auto move = CABasicAnimation::animationWithKeyPath("position.x");
    move->setFromValue(0.0);
    move->setToValue(100.0);
    move->setDuration(1);
    move->setTimingFunction(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn));
    layer->addAnimation(move, "x");
    advance(0.5);
    // Ease in lags behind at half time: about 0.3153 of the way instead of 0.5.
    EXPECT_NEAR(layer->presentationLayer()->position().x, 31.53, 0.1);
}

TEST_F(LayerAnimation, ScaleKeyPathKeepsTheRestOfTheTransform)
{
    layer->setTransform(CATransform3DMakeTranslation(10, 20, 0));
    auto grow = CABasicAnimation::animationWithKeyPath("transform.scale");
    grow->setFromValue(0.01);
    grow->setToValue(1.0);
    grow->setDuration(0.3);
    layer->addAnimation(grow, "grow");
    advance(0.15);
    CATransform3D shown = presentedTransform(*layer);
    // Halfway from 0.01 to 1 is 0.505. The scale replaces only that part of the matrix: the
    // translation is neither lost nor scaled.
    EXPECT_NEAR(shown.m11, 0.505, 1e-5);
    EXPECT_NEAR(shown.m22, 0.505, 1e-5);
    EXPECT_NEAR(shown.m41, 10, 1e-5);
    EXPECT_NEAR(shown.m42, 20, 1e-5);
}

TEST_F(LayerAnimation, PathsOfTheSameStructureInterpolatePointByPoint)
{
    auto shape = CAShapeLayer::layer();
    CGPathRef from = rectanglePath({ 0, 0, 10, 10 });
    CGPathRef to = rectanglePath({ 20, 40, 30, 50 });
    // The model already has the final path, so the shape does not jump back once the animation is
    // removed.
    shape->setPath(to);
    auto morph = CABasicAnimation::animationWithKeyPath("path");
    morph->setFromValue(from);
    morph->setToValue(to);
    morph->setDuration(0.15);
    // This curve is symmetric, so half the time is also half the way, and each point must lie
    // midway between its two ends.
    morph->setTimingFunction(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut));
    shape->addAnimation(morph, "animatePath");

    auto shownPath = [&] { return std::dynamic_pointer_cast<CAShapeLayer>(shape->presentationLayer())->path(); };
    EXPECT_TRUE(CGPathEqualToPath(shownPath(), from));
    advance(0.075);
    auto middle = pointsOf(shownPath());
    auto a = pointsOf(from);
    auto b = pointsOf(to);
    // Stops the case here on a mismatch, since the loop indexes all three lists by the same
    // number.
    ASSERT_EQ(middle.size(), a.size());
    for (size_t i = 0; i < middle.size(); ++i) {
        EXPECT_NEAR(middle[i].x, (a[i].x + b[i].x) / 2, 1e-3) << i;
        EXPECT_NEAR(middle[i].y, (a[i].y + b[i].y) / 2, 1e-3) << i;
    }
    advance(0.075);
    EXPECT_TRUE(CGPathEqualToPath(shownPath(), to));
}

// A rectangle and an ellipse have no matching points to blend, so the target shows in full even at
// half time. With no toValue, that target is the model path.
TEST_F(LayerAnimation, PathsOfDifferentStructureShowTheNewPath)
{
    auto shape = CAShapeLayer::layer();
    CGPathRef to = CGPathCreateWithEllipseInRect({ 0, 0, 10, 10 }, nullptr);
    shape->setPath(to);
    auto morph = CABasicAnimation::animationWithKeyPath("path");
    morph->setFromValue(rectanglePath({ 0, 0, 10, 10 }));
    morph->setDuration(1);
    shape->addAnimation(morph, "new_path");
    advance(0.5);
    EXPECT_TRUE(CGPathEqualToPath(std::dynamic_pointer_cast<CAShapeLayer>(shape->presentationLayer())->path(), to));
}

TEST_F(LayerAnimation, AnimationKeepsItsLayerAndDelegateAliveUntilItEnds)
{
    std::weak_ptr<CALayer> watched = layer;
    std::weak_ptr<Recorder> watchedRecorder = recorder;
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setToValue(0.0);
    fade->setDuration(0.5);
    fade->setDelegate(recorder);
    layer->addAnimation(fade, "fade");
    fade.reset();
    // Points into the recorder, so it is valid only while something keeps the recorder alive; the
    // lock taken below does so past the end of the animation.
    auto stops = &recorder->stops;
    layer.reset();
    recorder.reset();
    EXPECT_FALSE(watched.expired());
    EXPECT_FALSE(watchedRecorder.expired());
    auto keep = watchedRecorder.lock();
    advance(0.5);
    EXPECT_EQ(stops->size(), 1u);
    // Has to go before the last checks: this is the test's own hold on the recorder, and with it
    // gone nothing may keep either object.
    keep.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(watchedRecorder.expired());
}

namespace {

// Made before the list of animating layers (at the program's start), so
// among the statics destroyed at exit it goes after it.
std::shared_ptr<CALayer> layerAliveAtExit;

}

// A layer still animating when the program ends (a part's neighbour buttons
// pulsing at quit, a layer a static holds) leaves the list of animating
// layers as it goes, however late among the statics that is.
TEST(LayerAnimationAtExit, ALayerStillAnimatingWhenTheProgramEndsGoesQuietly)
{
    std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child process starts the test program anew, so its statics are made in
    // their usual order. The flag is global, hence it is saved first and put back at the end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child only. std::exit destroys the statics, the layer among them, and
    // a crash while doing so would spoil the expected exit code of 0.
    EXPECT_EXIT(
        {
            layerAliveAtExit = CALayer::layer();
            auto pulse = CABasicAnimation::animationWithKeyPath("opacity");
            pulse->setFromValue(0.5);
            pulse->setToValue(1.0);
            pulse->setAutoreverses(true);
            pulse->setRepeatCount(kCARepeatForever);
            layerAliveAtExit->addAnimation(pulse, "pulse");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
