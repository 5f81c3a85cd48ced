// A user's session in the real window, for its peak memory and what each
// screen left alone costs: the start, a few hundred turns of the organ, the
// index searched for a pin, the pin's information bubble and its public notes,
// a movie played for a while and left, a part entered and left, a user's pin
// made and selected, a quiz started, with more turns between. The same set-up
// as the program (the same allocator policy, bundle and window at scale 2);
// every step prints its time and the memory so far, and each screen left
// alone the share of a core the process spent over 5 s. bench/window.sh runs
// it (with the notes server running for the public notes).
//
// With --movie, it only plays "Movie 2" from the movie list and, once its
// controls have faded, prints the share of a core the process spent over
// that many seconds, the frames shown and those shown late, and the size of
// the pictures the player decodes (what it shows on screen): bench/window.sh
// puts its own movies in a copy of the bundle under that name.
//   window_session [--bundle DIR] [--turns N] [--movie SECONDS]

#include "WindowSessionScript.h"

#include "app/MainScreenIdle.h"

#include "app/AppDelegate_Pad.h"
#include "app/CNNavigationBar.h"
#include "app/MainViewController_Pad.h"
#include "app/ProgramSetup.h"
#include "app/UIRollMenu.h"
#include "app/UIRollMenuItem.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "engine/TransitionCenter.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "pins/AVPlayerPlaybackView.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerLayer.h"
#include "pins/CNAnimationsView.h"
#include "pins/CNBubbleController.h"
#include "pins/CNMovieControlPanel.h"
#include "pins/Pins.h"
#include "pins/CustomFlag.h"
#include "pins/CustomPinView.h"
#include "pins/PinsViewTags.h"
#include "platform/uikit/UITextField.h"
#include "quiz/MultiPinQuiz.h"
#include "quiz/QuizView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/host/WindowHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UITableView.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::shared_ptr<MainViewController_Pad> mainScreen() { return MainViewController_Pad::fromStore(); }

std::string currentHeader()
{
    auto part = MainManager::center()->currentPart();
    return part ? part->header().value_or("") : std::string();
}

// The screen at rest, the breadcrumb bar included.
bool idle()
{
    auto main = mainScreen();
    return main && mainScreenIsIdle(*main) && !main->cNavigationBar()->isBusy();
}

CGPoint middleOf(const UIView& view)
{
    auto size = view.bounds().size;
    return view.convertPointToView(CGPointMake(size.width / 2, size.height / 2), nullptr);
}

std::shared_ptr<UIButton> movieButton(const std::string& title)
{
    auto main = mainScreen();
    auto list = main->popoverView() ? std::dynamic_pointer_cast<CNAnimationsView>(main->popoverView()->contentView()) : nullptr;
    for (const auto& button : list ? list->titleButtons() : std::vector<std::shared_ptr<UIButton>> {})
        if (button->currentTitle() == title)
            return button;
    return nullptr;
}

// Slow drags across the picture, one way and back: a step of the organ for
// each move.
void turns(WindowSessionScript& script, int count)
{
    for (int i = 0; i < count; ++i) {
        CGPoint right = CGPointMake(250, 350), left = CGPointMake(170, 350);
        script.step(i + 1 == count ? "turns of the organ" : "", [&script, i, right, left] {
            script.drag(i % 2 ? left : right, i % 2 ? right : left, 8);
        }, idle, 10);
    }
}

void menuItem(WindowSessionScript& script, const char* title, WindowSessionScript::Condition opened)
{
    script.step("", [&script] {
        if (!mainScreen()->menu()->isOpen())
            script.tap(middleOf(*mainScreen()->menu()->openControll()));
    }, [] { return mainScreen()->menu()->isOpen(); });
    script.pause(0.7);
    script.step(std::string("menu: ") + title, [&script, title] {
        script.tap(middleOf(*mainScreen()->menu()->itemNamed(NSLocalizedString(title))));
    }, std::move(opened));
    script.pause(0.7);
}

// "Movie 2" chosen from the movie list and left to play.
void movieFromTheList(WindowSessionScript& script)
{
    menuItem(script, "Video", [] { return movieButton("Movie 2") != nullptr; });
    script.step("movie playing", [&script] { script.tap(middleOf(*movieButton("Movie 2"))); },
        [] { return mainScreen()->moviePlayer() && mainScreen()->moviePlayer()->isPlaying(); });
}

// The movie as it plays on, its controls faded: the CPU over `seconds`,
// with how far the movie played meanwhile (less when its decoding fell
// behind: its time waits for the next picture), the movie's pictures that
// reached the window (fewer than its frames when decoding fell behind), the
// frames the player found late, and the window's frames and the pixels they
// composed.
void measureMovie(WindowHost& host, WindowSessionScript& script, double seconds)
{
    // Its first picture told at once: a bare decode to compare with starts on it.
    script.step("", nullptr, [] {
        auto picture = mainScreen()->moviePlayer()->mPlaybackView()->playerLayer().contents();
        if (picture) {
            std::printf("movie pictures of %zux%zu\n", picture->width(), picture->height());
            std::fflush(stdout);
        }
        return picture != nullptr;
    });
    script.pause(CNMovieControlPanel::kHideAfter + 1);
    struct Counts {
        uint64_t late { 0 }, frames { 0 }, pixels { 0 }, pictures { 0 };
        double movieTime { 0 };
    };
    auto start = std::make_shared<Counts>();
    auto window = std::make_shared<Counts>();
    // The movie's pictures that reached the window, each once.
    auto lastPicture = std::make_shared<const CGImage*>(nullptr);
    host.setFrameObserver([window, lastPicture](WindowHost& frame) {
        ++window->frames;
        window->pixels += uint64_t(frame.pixelsOfLastFrame());
        auto player = mainScreen()->moviePlayer();
        const CGImage* picture = player ? player->mPlaybackView()->playerLayer().contents().get() : nullptr;
        if (picture && picture != *lastPicture)
            ++window->pictures;
        *lastPicture = picture;
    });
    auto counts = [window] {
        auto& player = *mainScreen()->moviePlayer()->player();
        return Counts { player.lateFrames(), window->frames, window->pixels, window->pictures, CMTimeGetSeconds(player.currentTime()) };
    };
    script.measure("movie", "movie", seconds, [start, counts] { *start = counts(); }, [start, counts] {
        Counts now = counts();
        auto picture = mainScreen()->moviePlayer()->mPlaybackView()->playerLayer().contents();
        uint64_t frames = now.frames - start->frames;
        char line[240];
        std::snprintf(line, sizeof line, ", %.2f s of the movie played, %llu pictures shown, %llu late, pictures of %zux%zu, %llu window frames of %.0f pixels",
            now.movieTime - start->movieTime, static_cast<unsigned long long>(now.pictures - start->pictures), static_cast<unsigned long long>(now.late - start->late),
            picture ? picture->width() : 0, picture ? picture->height() : 0, static_cast<unsigned long long>(frames),
            frames ? double(now.pixels - start->pixels) / double(frames) : 0.0);
        return std::string(line);
    });
}

// Plays the script into the window until it ends.
int runScript(WindowHost& host, WindowSessionScript& script)
{
    host.setTurnObserver([&script](WindowHost& window) {
        if (!script.turn())
            window.requestClose();
    });
    host.run(alloc_init<AppDelegate_Pad>());
    return script.failed() ? 1 : 0;
}

}

int main(int argc, char** argv)
{
    std::string bundle = defaultProgramBundle();
    int turnCount = 200;
    double movieSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--bundle" && i + 1 < argc)
            bundle = argv[++i];
        else if (argument == "--turns" && i + 1 < argc)
            turnCount = std::stoi(argv[++i]);
        else if (argument == "--movie" && i + 1 < argc)
            movieSeconds = std::stod(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--bundle DIR] [--turns N] [--movie SECONDS]\n", argv[0]);
            return 2;
        }
    }
    prepareProgramProcess(bundle);
    WindowHost host({});
    if (!host.open()) {
        std::fprintf(stderr, "window_session: cannot open the window: %s\n", host.error().c_str());
        return 1;
    }
    int prepared = 0;
    auto observer = NSNotificationCenter::defaultCenter().addObserverForName("UNBCreateImagesEnd", nullptr,
        [&prepared](const NSNotification&) { ++prepared; });

    WindowSessionScript script(host);
    script.step("first organ picture", nullptr, [&] { return prepared > 0 && idle(); }, 60);
    if (movieSeconds > 0) {
        movieFromTheList(script);
        measureMovie(host, script, movieSeconds);
        return runScript(host, script);
    }
    script.idle("start screen");
    turns(script, turnCount);

    menuItem(script, "Index", [] { return mainScreen()->indexView() != nullptr; });
    script.step("index searched", [&script] {
        script.tap(mainScreen()->indexView()->indexSearchBar()->convertPointToView(CGPointMake(60, 15), nullptr));
        script.type("bice\n");
    }, [] { return !mainScreen()->indexView()->filteredListContent().empty(); });
    script.pause(1);
    script.step("pin from the index", [&script] {
        auto& table = *mainScreen()->indexView()->indexTableView();
        CGRect row = table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
        script.tap(table.convertPointToView(CGPointMake(CGRectGetMidX(row), CGRectGetMidY(row)), nullptr));
    }, [] { return Pins::center()->infoButtonOfHint() && idle(); }, 40);
    script.pause(1);
    script.step("information bubble", [&script] { script.tap(middleOf(*Pins::center()->infoButtonOfHint())); },
        [] { return Pins::center()->pinInfoBubble() && Pins::center()->isInfoBubbleShown(); });
    script.idle("pin bubble");
    script.step("public notes", [&script] {
        script.tap(middleOf(*Pins::center()->pinInfoBubble()->tabButton(CNBubbleController::kPublicNotesTab)));
    }, [] { return Pins::center()->pinInfoBubble()->pubView() != nullptr; });
    script.pause(3);
    // Without a notes server the panel says so, and the user agrees.
    script.step("", [] {
        for (auto& alert : UIAlertView::visibleAlerts())
            alert->tapButtonAtIndex(alert->cancelButtonIndex());
    }, [] { return UIAlertView::visibleAlerts().empty(); });
    script.idle("public notes");
    script.step("bubble closed", [&script] { script.tap(CGPointMake(250, 200)); },
        [] { return !Pins::center()->isInfoBubbleShown() && idle(); });
    script.pause(1);
    turns(script, turnCount / 4);

    movieFromTheList(script);
    script.pause(20);
    script.step("", [] {
        if (auto* panel = dynamic_cast<CNMovieControlPanel*>(mainScreen()->mainView()->viewWithTag(kMovieControlPanelTag)))
            panel->show();
    }, nullptr);
    script.pause(0.7);
    script.step("movie left", [&script] {
        auto* panel = dynamic_cast<CNMovieControlPanel*>(mainScreen()->mainView()->viewWithTag(kMovieControlPanelTag));
        script.tap(middleOf(*panel->stopButton()));
    }, [] { return !mainScreen()->moviePlayer() && !mainScreen()->isPlayingMovie() && idle(); });
    script.pause(1);
    turns(script, turnCount / 4);

    script.step("pelvis entered", [&script] {
        auto button = TransitionCenter::instance()->partButton("Pelvis");
        script.doubleTap(button->superview()->convertPointToView(button->center(), nullptr));
    }, [] { return currentHeader() == "Pelvis" && idle(); }, 60);
    script.idle("part with its neighbour buttons");
    turns(script, turnCount / 4);
    script.step("back to the body", [&script] { script.tap(mainScreen()->cNavigationBar()->items().front()->convertPointToView(CGPointMake(15, 18), nullptr)); },
        [] { return currentHeader() == "Body" && idle(); }, 60);
    script.pause(1);
    turns(script, turnCount / 4);

    // A pin of the user's own: the open menu's handle dragged onto the
    // picture, named, then selected by a tap.
    menuItem(script, "Pins", [] { return mainScreen()->isDisplayPins() && mainScreen()->customPin(); });
    script.step("", [&script] {
        if (!mainScreen()->menu()->isOpen())
            script.tap(middleOf(*mainScreen()->menu()->openControll()));
    }, [] { return mainScreen()->menu()->isOpen(); });
    script.pause(0.7);
    script.step("user pin dropped", [&script] {
        auto& handle = *mainScreen()->customPin();
        script.drag(middleOf(handle), CGPointMake(140, 300), 12);
    }, [] { return Pins::center()->titleLabelPinEditable() && Pins::center()->titleLabelPinEditable()->isFirstResponder(); });
    script.step("user pin named", [&script] { script.type("My landmark\n"); },
        [] { return Pins::center()->lastCustomPinSelected() != nullptr; });
    script.pause(1);
    script.step("user pin selected", [&script] {
        auto pin = Pins::center()->lastCustomPinSelected();
        if (!pin->animate())
            script.tap(middleOf(*pin));
    }, [] { return Pins::center()->lastCustomPinSelected()->animate(); });
    script.idle("selected user pin");

    menuItem(script, "Quiz", [] { return mainScreen()->quizView() != nullptr; });
    script.step("quiz started", [&script] { script.tap(middleOf(*mainScreen()->quizView()->startButton())); },
        [] {
            auto quiz = mainScreen()->quizView() ? mainScreen()->quizView()->multiPinQuiz() : nullptr;
            return quiz && quiz->quizTimer();
        }, 20);
    script.idle("running quiz");

    return runScript(host, script);
}
