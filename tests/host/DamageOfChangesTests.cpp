#include "platform/host/FrameComposer.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CATransaction.h"

#include "quartz/Canvas.h"
#include "quartz/SolidLayers.h"
#include "support/VirtualClockTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// What a frame composes again after a change of the layer model: a movie
// playing with its controls faded changes a slider nobody sees at each of
// its time steps, and its own picture at each of its frames. Neither may
// cost the window a whole frame.

namespace {

// A layer that places its pictures itself, whatever their size, as a
// movie's layer puts each frame in the video's rectangle.
class PlacedPictureLayer : public CALayer {
public:
    CGRect contentsPlace() const override { return place; }
    CGRect place { 20, 10, 40, 24 };
};

CGImageRef picture(int seed)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            pixels.push_back((x + y + seed) % 4 ? 0xFF3070C0 : 0xFFE0B030);
    return CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(pixels.data()), 20, 12, 20 * 4, false);
}

class DamageOfChanges : public VirtualClockTest {};

}

TEST_F(DamageOfChanges, AFrameComposesOnlyWhatAChangeShowsOf)
{
    struct Screen {
        std::shared_ptr<CALayer> root, panel, thumb;
        std::shared_ptr<PlacedPictureLayer> movie;
    };
    // How many pixels the frame after the change composes, at most and at least.
    struct Case {
        const char* what;
        std::function<void(Screen&, int frame)> change;
        long atLeast, atMost;
        // The panel hidden rather than faded from the start.
        bool hiddenPanel = false;
    };
    constexpr long all = 120 * 90 * 4;
    // The place at scale 2, with the composer's margin for softened edges.
    constexpr long place = (40 * 2 + 4) * (24 * 2 + 4);
    auto noActions = [](const std::function<void()>& change) {
        CATransaction::begin();
        CATransaction::setDisableActions(true);
        change();
        CATransaction::commit();
    };
    const Case cases[] = {
        { "a slider moving in a faded panel", [&](Screen& s, int frame) { noActions([&] { s.thumb->setPosition({ 10.0 + frame, 6 }); }); }, 0, 0 },
        { "a slider moving in a hidden panel", [&](Screen& s, int frame) { noActions([&] { s.thumb->setPosition({ 10.0 + frame, 6 }); }); }, 0, 0,
            true },
        { "a slider moving in a panel in sight", [&](Screen& s, int frame) {
             noActions([&] {
                 s.panel->setOpacity(1);
                 s.thumb->setPosition({ 10.0 + frame, 6 });
             });
         },
            all, all },
        { "a faded panel shown as its slider moves", [&](Screen& s, int frame) {
             noActions([&] {
                 s.panel->setOpacity(frame % 2 ? 1 : 0);
                 s.thumb->setPosition({ 10.0 + frame, 6 });
             });
         },
            all, all },
        { "a new picture in its layer's own place", [&](Screen& s, int frame) { s.movie->setContents(picture(frame)); }, place / 2, place },
        { "no picture in its layer's own place", [&](Screen& s, int frame) { s.movie->setContents(frame % 2 ? picture(frame) : nullptr); }, place / 2, place },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.root = solid({ 0, 0, 120, 90 }, rgb(0.1, 0.1, 0.12));
        s.movie = alloc_init<PlacedPictureLayer>();
        s.movie->setFrame({ 0, 0, 120, 70 });
        s.movie->setContents(picture(0));
        s.root->addSublayer(s.movie);
        s.panel = solid({ 0, 70, 120, 20 }, rgb(0.3, 0.3, 0.3, 0.8));
        s.thumb = solid({ 10, 2, 8, 8 }, rgb(0.9, 0.9, 0.9));
        s.panel->addSublayer(s.thumb);
        s.panel->setOpacity(c.hiddenPanel ? 1 : 0);
        s.panel->setHidden(c.hiddenPanel);
        s.root->addSublayer(s.panel);
        FrameComposer composer;
        Canvas partly(120, 90, 2);
        Canvas whole(120, 90, 2);
        advance(0);
        composer.compose(*s.root, partly.surface(), 2);
        for (int frame = 1; frame <= 4; ++frame) {
            advance(1.0 / 30);
            c.change(s, frame);
            advance(0);
            composer.compose(*s.root, partly.surface(), 2);
            EXPECT_GE(composer.pixelsOfLastFrame(), c.atLeast) << "frame " << frame;
            EXPECT_LE(composer.pixelsOfLastFrame(), c.atMost) << "frame " << frame;
            whole.render(*s.root);
            ASSERT_EQ(partly.differingPixels(whole), 0) << "frame " << frame;
        }
    }
}
