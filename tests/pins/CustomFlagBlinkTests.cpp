// A user pin's pulse on its own: how it starts, how often, and how it stops.

#include "PinsMediaTest.h"

#include "pins/CustomFlag.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIWindow.h"

namespace {

struct CustomFlagBlink : PinsMediaTest {
    CustomFlagBlink()
    {
        flag = alloc_init<CustomFlag>(&CustomFlag::initWithFrame, CGRectMake(100, 100, 25, 25));
        host->window().addSubview(flag);
        // A start within 0.5 s of the flag's making is one too many.
        host->advance(1);
    }
    double pictureAlpha() const { return flag->flagimg()->alpha(); }
    std::shared_ptr<CustomFlag> flag;
};

} // namespace

TEST_F(CustomFlagBlink, ASelectedPinPulsesBetweenFullAndFaint)
{
    flag->setAnimate(true);
    flag->startanimation();
    EXPECT_FLOAT_EQ(pictureAlpha(), 0.4);
    host->advance(0.61);
    EXPECT_FLOAT_EQ(pictureAlpha(), 1);
    host->advance(0.6);
    EXPECT_FLOAT_EQ(pictureAlpha(), 0.4);
}

TEST_F(CustomFlagBlink, TwoStartsWithinHalfASecondGiveOnePulse)
{
    flag->setAnimate(true);
    flag->startanimation();
    host->advance(0.2);
    flag->startanimation();
    EXPECT_FLOAT_EQ(pictureAlpha(), 0.4) << "the second start is ignored, not a step back to full";
}

TEST_F(CustomFlagBlink, AnUnselectedPinStopsPulsingAtFullStrengthWhereverItWas)
{
    struct Case {
        const char* name;
        double selectedFor; // seconds of pulsing before the pin is let go
    };
    const Case cases[] = {
        { "let go while fading out", 0.3 },
        { "let go while coming back", 0.9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        flag->setAnimate(true);
        flag->startanimation();
        host->advance(c.selectedFor);
        flag->setAnimate(false);
        host->advance(2);
        EXPECT_FLOAT_EQ(pictureAlpha(), 1);
        host->advance(2);
        EXPECT_FLOAT_EQ(pictureAlpha(), 1);
    }
}
