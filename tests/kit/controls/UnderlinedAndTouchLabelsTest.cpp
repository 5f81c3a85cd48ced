/*
 * Checks two labels that draw a rule under their text and, for the touchable one, how a press
 * turns into an action. The drawing tests render a label into a picture and read its pixels,
 * mostly with the text made clear so that what remains is the rule. The touch tests put a link
 * into a headless window, feed it touches in window coordinates and step a simulated clock,
 * because changes of look and the action can come some time after a touch. A recording target
 * notes when the action arrives, so the delay can be measured from the lift.
 */
#include "kit/controls/TouchLabel.h"
#include "kit/controls/UnderLineLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kit/KitFixtureBundle.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIWindow.h"

namespace {

// One font object serves both the labels and the sizeWithFont calls, so an expected rule is
// measured with the very font that draws it.
const UIFontRef& labelFont()
{
    static UIFontRef font = UIFont::systemFontOfSize(14);
    return font;
}

// What the label's drawRect leaves in a clear picture of its size.
CGImageRef drawn(UILabel& label)
{
    CGSize size = label.bounds().size;
    // Not opaque and at scale 1: unpainted pixels keep alpha 0, and one pixel is one point, so
    // label coordinates index the picture directly.
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    label.drawRect(label.bounds());
    UIImageRef image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image->CGImage();
}

// The rows that hold any paint.
std::vector<size_t> paintedRows(const CGImageRef& image)
{
    std::vector<size_t> rows;
    for (size_t y = 0; y < image->height(); ++y)
        for (size_t x = 0; x < image->width(); ++x)
            if (image->pixelAt(x, y).alpha > 0) {
                rows.push_back(y);
                // One painted pixel settles the row, so a row is listed once however much paint it
                // holds.
                break;
            }
    return rows;
}

// The last painted column within the rows a one-point rule at y touches.
long ruleEnd(const CGImageRef& image, CGFloat y)
{
    // A rule centred on y covers y - 0.5 to y + 0.5. At y = 17 that gives rows 16 and 17; at y =
    // 16.5 it gives row 16 alone, as 0.49 keeps the end from spilling into the next row. Without
    // paint the result stays -1.
    long end = -1;
    for (long row = long(std::floor(y - 0.5)); row <= long(std::floor(y + 0.49)); ++row)
        for (size_t x = 0; x < image->width(); ++x)
            if (image->pixelAt(x, size_t(row)).alpha > 0)
                end = std::max(end, long(x));
    return end;
}

std::shared_ptr<UnderLineLabel> underlined(const std::string& text)
{
    auto label = alloc_init<UnderLineLabel>(&UnderLineLabel::initWithFrame, CGRectMake(0, 0, 240, 100));
    label->setFont(labelFont());
    // 0 lifts the limit on lines, which the texts with line feeds need.
    label->setNumberOfLines(0);
    // Clear text and background leave the rule as the one thing that shows, so a pixel with alpha
    // belongs to it.
    label->setTextColor(UIColor::clearColor());
    label->setBackgroundColor(UIColor::clearColor());
    label->setText(text);
    return label;
}

// A target that records when its action arrives.
class LinkOwner : public NSObject {
public:
    void openLink(NSObject* argument)
    {
        times.push_back(NSRunLoop::mainRunLoop().now());
        argumentWasNil = argument == nullptr;
    }
    std::vector<double> times;
    // Starts false, so true proves both that the action ran and that it was handed null.
    bool argumentWasNil { false };
};

class Labels : public ::testing::Test {
protected:
    // A link spanning x 50 to 200 and y 100 to 130 in the window; the touch points in the tests
    // are chosen against these edges. Touches are enabled by hand because a new label starts with
    // them off.
    std::shared_ptr<TouchLabel> link()
    {
        auto label = alloc<TouchLabel>();
        label->initWithFrame(CGRectMake(50, 100, 150, 30), owner_, &LinkOwner::openLink);
        label->setText("Open the atlas");
        label->setUserInteractionEnabled(true);
        host_.window().addSubview(label);
        return label;
    }

    // The pressed look: grey text and the grey rule.
    static bool grey(const TouchLabel& label) { return red(label) == 0.5 && label.hightLited(); }
    static CGFloat red(const TouchLabel& label)
    {
        // If getRed left r untouched, -1 would match neither white (1) nor the pressed grey (0.5).
        CGFloat r = -1, g, b, a;
        label.textColor()->getRed(&r, &g, &b, &a);
        return r;
    }

    // Members are built in the order written and destroyed in reverse, so the bundle is there
    // before the host, and the fixture drops its owner before the host goes.
    KitFixtureBundle bundle_;
    HeadlessHost host_;
    std::shared_ptr<LinkOwner> owner_ { alloc_init<LinkOwner>() };
};

}

TEST_F(Labels, UnderlinesEveryLineFromTheLeftEdge)
{
    CGSize ab = sizeWithFont("ab", labelFont());
    CGSize cd = sizeWithFont("cd", labelFont());
    CGSize none = sizeWithFont("", labelFont());
    struct Rule {
        CGFloat y, width;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Rule> rules;
    };
    const Case cases[] = {
        { "one line", "abc", { { sizeWithFont("abc", labelFont()).height, sizeWithFont("abc", labelFont()).width } } },
        { "two lines, the second below the truncated first", "ab\ncd", { { ab.height, ab.width }, { std::trunc(ab.height) + cd.height, cd.width } } },
        { "a closing line feed adds no rule", "ab\n", { { ab.height, ab.width } } },
        { "a carriage return stays in its line", "ab\rcd", { { sizeWithFont("ab\rcd", labelFont()).height, sizeWithFont("ab\rcd", labelFont()).width } } },
        { "one character", "W", { { sizeWithFont("W", labelFont()).height, sizeWithFont("W", labelFont()).width } } },
        { "an empty line between", "ab\n\ncd", { { ab.height, ab.width }, { std::trunc(std::trunc(ab.height) + none.height) + cd.height, cd.width } } },
    };
    for (const Case& c : cases) {
        CGImageRef image = drawn(*underlined(c.text));
        size_t expectedRows = 0;
        for (const Rule& rule : c.rules) {
            long end = ruleEnd(image, rule.y);
            // end is a column index and rule.width a length: a rule 20 wide ends in column 19. The
            // tolerance covers this and a partly covered last column.
            EXPECT_NEAR(double(end), rule.width, 1.5) << c.name << " at " << rule.y;
            auto pixel = image->pixelAt(1, size_t(std::floor(rule.y - 0.5)));
            EXPECT_GT(pixel.blue, pixel.red) << c.name << ": light blue";
            // The same row span as in ruleEnd: y = 16.7 touches rows 16 and 17 and adds 2.
            // Comparing the sum with the painted rows catches a stray rule, provided the expected
            // rules share no row.
            expectedRows += size_t(std::floor(rule.y + 0.49) - std::floor(rule.y - 0.5) + 1);
        }
        EXPECT_EQ(paintedRows(image).size(), expectedRows) << c.name << ": no other rule";
    }
    EXPECT_TRUE(paintedRows(drawn(*underlined(""))).empty());
}

// The 40-point label has rows 0 to 39. The rule fills 38 and 39, leaves 37 clear and has ended by
// column 201, although the label is 300 wide.
TEST_F(Labels, ALinksRuleIsAtItsFootAndNoLongerThan200Points)
{
    auto label = alloc<TouchLabel>();
    label->initWithFrame(CGRectMake(0, 0, 300, 40), nullptr, {});
    EXPECT_FALSE(label->isUserInteractionEnabled());
    label->setFont(labelFont());
    label->setTextColor(UIColor::clearColor());
    label->setText("A link text that is far wider than two hundred points");
    CGImageRef image = drawn(*label);
    EXPECT_EQ(image->pixelAt(150, 38), (CGImage::Pixel { 255, 255, 255, 255 }));
    EXPECT_EQ(image->pixelAt(150, 39), (CGImage::Pixel { 255, 255, 255, 255 }));
    EXPECT_EQ(image->pixelAt(150, 37).alpha, 0);
    EXPECT_EQ(image->pixelAt(201, 39).alpha, 0);

    // Set directly, without a touch or the clock: the state alone recolours the rule on the next
    // draw, from white to grey 81.
    label->changeStateTo(true);
    EXPECT_TRUE(label->hightLited());
    image = drawn(*label);
    EXPECT_EQ(image->pixelAt(150, 39), (CGImage::Pixel { 81, 81, 81, 255 }));

    label->setText("");
    EXPECT_TRUE(paintedRows(drawn(*label)).empty());
}

// Counted from the lift: touches go off at once, grey still holds at 0.19 s and is gone at 0.21 s,
// and the action comes at 0.4 s. As touches go off at the lift and not at the action, a second tap
// in between finds the link already spent.
TEST_F(Labels, ATapSendsTheActionLaterAndSpendsTheLink)
{
    auto label = link();
    double start = host_.now();
    host_.touchDown({ 100, 115 });
    EXPECT_TRUE(grey(*label));
    host_.advance(0.05);
    host_.touchUp();
    double lift = host_.now();
    EXPECT_FALSE(label->isUserInteractionEnabled());
    host_.advance(0.19);
    EXPECT_TRUE(grey(*label));
    host_.advance(0.02);
    EXPECT_FALSE(grey(*label));
    EXPECT_EQ(red(*label), 1);
    EXPECT_TRUE(owner_->times.empty());
    host_.advance(0.2);
    ASSERT_EQ(owner_->times.size(), 1u);
    EXPECT_NEAR(owner_->times[0] - lift, 0.4, 1e-6);
    EXPECT_TRUE(owner_->argumentWasNil);

    // Spent: further taps do nothing until the owner turns touches on.
    host_.advance(1);
    host_.tap({ 100, 115 });
    host_.advance(1);
    EXPECT_EQ(owner_->times.size(), 1u);
    label->setUserInteractionEnabled(true);
    host_.tap({ 100, 115 });
    host_.advance(1);
    EXPECT_EQ(owner_->times.size(), 2u);
    EXPECT_GT(owner_->times[1], start);
}

// The edge cases lie on the link's far edges, 50 + 150 = 200 and 100 + 30 = 130. A lift exactly
// there counts as outside, like one far below. None of these endings may spend the link, so
// touches stay on and the next press has to work.
TEST_F(Labels, NoActionAfterACancelOrALiftOutsideOrOnTheEdge)
{
    struct Case {
        const char* name;
        std::function<void(HeadlessHost&)> touch;
    };
    const Case cases[] = {
        { "cancelled after a move", [](HeadlessHost& h) {
             h.touchDown({ 100, 115 });
             h.advance(0.2);
             h.touchMove({ 110, 115 });
             h.advance(0.1);
             h.touchCancel();
         } },
        { "slid out and lifted outside", [](HeadlessHost& h) {
             h.touchDown({ 100, 115 });
             h.advance(0.2);
             h.touchMove({ 100, 300 });
             h.advance(0.1);
             h.touchUp();
         } },
        { "lifted on the right edge", [](HeadlessHost& h) {
             h.touchDown({ 190, 115 });
             h.touchMove({ 200, 115 });
             h.touchUp();
         } },
        { "lifted on the bottom edge", [](HeadlessHost& h) {
             h.touchDown({ 100, 125 });
             h.touchMove({ 100, 130 });
             h.touchUp();
         } },
    };
    for (const Case& c : cases) {
        auto label = link();
        c.touch(host_);
        // Longer than the 0.4 s between a lift and its action, so an action sent by mistake would
        // have arrived by now.
        host_.advance(0.5);
        EXPECT_TRUE(owner_->times.empty()) << c.name;
        EXPECT_FALSE(grey(*label)) << c.name;
        EXPECT_TRUE(label->isUserInteractionEnabled()) << c.name;
        // The label takes the next press: it turns grey at once.
        host_.touchDown({ 100, 115 });
        EXPECT_TRUE(grey(*label)) << c.name;
        host_.touchUp();
        host_.advance(0.5);
        EXPECT_EQ(owner_->times.size(), 1u) << c.name;
        owner_->times.clear();
        label->removeFromSuperview();
        host_.advance(1);
    }
}

// Counted from the press: out at 0.15 s, onto the corner at 0.25 s, checks at 0.40 s and 0.50 s.
// White is due at 0.35 s and grey at 0.45 s, so the second move does not call off the change the
// first one started. The edge counts as inside for a move but as outside for a lift, hence a grey
// link that sends no action.
TEST_F(Labels, AMoveOntoTheEdgeCountsAsInsideAndTheLookFollowsTheLastMove)
{
    auto label = link();
    host_.touchDown({ 100, 115 });
    host_.advance(0.15);
    host_.touchMove({ 100, 300 });
    host_.advance(0.1);
    host_.touchMove({ 200, 130 });
    host_.advance(0.15);
    EXPECT_FALSE(grey(*label)) << "white 0.2 s after the move out";
    host_.advance(0.1);
    EXPECT_TRUE(grey(*label)) << "grey again 0.2 s after the move onto the corner";
    host_.touchUp();
    host_.advance(1);
    EXPECT_TRUE(owner_->times.empty());
    EXPECT_FALSE(grey(*label));
}

// The release outside starts the block. A press 0.05 s later is refused and leaves the link white;
// 0.35 s after the release the block is over and a press turns it grey again.
TEST_F(Labels, APressDuringTheBlockIsDropped)
{
    auto label = link();
    host_.touchDown({ 100, 115 });
    host_.touchMove({ 100, 300 });
    host_.advance(0.3);
    EXPECT_FALSE(grey(*label));
    host_.touchUp();
    EXPECT_TRUE(label->isBlocked());
    host_.advance(0.05);
    host_.touchDown({ 100, 115 });
    EXPECT_FALSE(grey(*label)) << "refused within 0.1 s of the release";
    host_.touchCancel();
    host_.advance(0.3);
    EXPECT_FALSE(label->isBlocked());
    host_.touchDown({ 100, 115 });
    EXPECT_TRUE(grey(*label));
}
