#include "engine/MainInBetweenLoader.h"

#include "engine/MainScreenLink.h"
#include "engine/RenderSnapshot.h"
#include "engine/SystemAreaLoader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIView.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/NSRunLoop.h"

#include <array>

namespace {

struct ExtraSet {
    const char* key;
    std::array<const char*, 4> targets; // for Anterior, Lateral, Medial, Posterior
};

constexpr std::array<const char*, 4> kMainViews { "Anterior", "Lateral", "Medial", "Posterior" };

// The four quarter turns, in the order they are built.
constexpr std::array<std::pair<const char*, const char*>, 4> kQuarterTurns { {
    { "Anterior", "Lateral" }, { "Anterior", "Medial" }, { "Lateral", "Posterior" }, { "Medial", "Posterior" } } };

constexpr std::array<ExtraSet, 4> kExtraSets { {
    { "merge_views_1", { "Ant. Superior", "Lat. Superior", "Med. Superior", "Pos. Superior" } },
    { "merge_views_2", { "Ant. Inferior", "Lat. Inferior", "Med. Inferior", "Pos. Inferior" } },
    { "merge_views_3", { "Ant. Cross Section (Left)", "Lat. Cross Section (Left)", "Med. Cross Section (Left)", "Pos. Cross Section (Left)" } },
    { "merge_views_4", { "Ant. Trans Section (Bottom)", "Lat. Trans Section (Bottom)", "Med. Trans Section (Bottom)", "Pos. Trans Section (Bottom)" } },
} };

}

std::shared_ptr<MainInBetweenLoader> MainInBetweenLoader::center()
{
    // Never destroyed: a preparation thread may still ask for it while the
    // process exits and the statics go.
    static const auto* instance = new std::shared_ptr<MainInBetweenLoader>(alloc_init<MainInBetweenLoader>());
    return *instance;
}

void MainInBetweenLoader::init()
{
    std::lock_guard lock(m_mutex);
    m_ant2lat.clear();
    m_lat2pos.clear();
    m_ant2med.clear();
    m_med2pos.clear();
    m_loadingScreen = MainScreenLink::fromStore();
}

MainInBetweenLoader::ImageList MainInBetweenLoader::sequence(const ImageList& list) const
{
    std::lock_guard lock(m_mutex);
    return list;
}

void MainInBetweenLoader::setSequence(ImageList& list, ImageList value)
{
    std::lock_guard lock(m_mutex);
    list = std::move(value);
}

std::shared_ptr<UIImage> MainInBetweenLoader::imageForStep(int step) const
{
    std::lock_guard lock(m_mutex);
    auto at = [](const ImageList& list, int index) -> std::shared_ptr<UIImage> {
        if (index < 0 || index >= static_cast<int>(list.size()))
            return nullptr;
        return list[index];
    };
    if (step >= 0 && step <= 8)
        return at(m_ant2lat, step);
    if (step >= 9 && step <= 17)
        return at(m_lat2pos, step - 9);
    if (step >= 18 && step <= 26)
        return at(m_med2pos, 26 - step);
    if (step >= 27 && step <= 35)
        return at(m_ant2med, 35 - step);
    return nullptr;
}

void MainInBetweenLoader::buildTurn(const std::string& from, const std::string& to, ImageList& into, const RenderSnapshot& snapshot, bool master)
{
    auto renderer = SystemAreaLoader::center();
    ImageList frames;
    if (master)
        renderer->loadRotateFrom(from, to, frames, snapshot);
    else
        renderer->createImagesArrayFromView(from, to, &frames, snapshot);
    setSequence(into, std::move(frames));
}

void MainInBetweenLoader::prefetchMasterTurns()
{
    auto controller = MainScreenLink::fromStore();
    if (!controller || !controller->isMasterLayer())
        return;
    auto snapshot = RenderSnapshot::ofScreen();
    if (!snapshot)
        return;
    for (auto& [from, to] : kQuarterTurns)
        SystemAreaLoader::center()->prepareRotateFrom(from, to, *snapshot);
}

void MainInBetweenLoader::createImagesOfArea()
{
    auto renderer = SystemAreaLoader::center();
    auto controller = MainScreenLink::fromStore();
    if (!controller)
        return;

    // What to build is fixed when the build starts, on the main thread: a part
    // change there must not change the model under this thread.
    std::shared_ptr<const RenderSnapshot> snapshot;
    bool master = false;
    NSRunLoop::mainRunLoop().postAndWait([controller, &snapshot, &master] {
        controller->addLoadingProcessView();
        snapshot = RenderSnapshot::ofScreen();
        master = controller->isMasterLayer();
    });
    if (!snapshot) {
        // The main loop dropped the request: the process is ending.
        renderer->exitCreater(false);
        controller->clearCreateImages();
        return;
    }
    renderer->createMain(true);

    NSThread::setThreadPriority(1.0);
    // Emptied on the main thread, where the turntable reads them.
    auto self = std::static_pointer_cast<MainInBetweenLoader>(shared_from_this());
    NSRunLoop::mainRunLoop().postAndWait([self] {
        self->setAnt2lat({});
        self->setLat2pos({});
        self->setAnt2med({});
        self->setMed2pos({});
    });

    NSThread::setThreadPriority(0.5);
    controller->setTouchesOFF(true);

    const auto& turns = kQuarterTurns;
    std::array<ImageList*, 4> targets { &m_ant2lat, &m_ant2med, &m_lat2pos, &m_med2pos };
    if (master)
        renderer->prepareRotateFrom(turns[0].first, turns[0].second, *snapshot);
    for (size_t i = 0; i < turns.size(); ++i) {
        if (renderer->isExit())
            break;
        if (master && i + 1 < turns.size())
            renderer->prepareRotateFrom(turns[i + 1].first, turns[i + 1].second, *snapshot);
        buildTurn(turns[i].first, turns[i].second, *targets[i], *snapshot, master);
    }

    dispatch_async_main([controller] {
        if (auto content = controller->mainViewInScrollView())
            content->setUserInteractionEnabled(true);
    });
    renderer->createMain(false);

    if (!renderer->isExit()) {
        NSRunLoop::mainRunLoop().post([controller] { controller->afterLoadingOfMainViewsIfItSystem(false); });
        NSNotificationCenter::defaultCenter().postNotificationName("UNBCreateImagesEnd", nullptr);
    } else {
        renderer->exitCreater(false);
        controller->clearCreateImages();
    }
}

void MainInBetweenLoader::loadJustLastRotateAndMakeCallback(std::function<void()> callbackArray)
{
    NSThread::setThreadPriority(0.8);
    auto renderer = SystemAreaLoader::center();
    auto controller = MainScreenLink::fromStore();
    std::shared_ptr<const RenderSnapshot> snapshot;
    bool master = false;
    NSRunLoop::mainRunLoop().postAndWait([controller, &snapshot, &master] {
        snapshot = RenderSnapshot::ofScreen();
        master = controller && controller->isMasterLayer();
    });
    if (!snapshot)
        return;
    if (controller)
        controller->setTouchesOFF(true);
    renderer->createMain(true);
    buildTurn("Medial", "Posterior", m_med2pos, *snapshot, master);
    renderer->createMain(false);
    if (controller)
        controller->setTouchesOFF(false);
    if (callbackArray)
        NSRunLoop::mainRunLoop().post(std::move(callbackArray));
}

void MainInBetweenLoader::cleanLastQuarter()
{
    setMed2pos({});
}

void MainInBetweenLoader::createExtraTurns(int set, std::function<void()> next)
{
    auto renderer = SystemAreaLoader::center();
    auto& extra = kExtraSets[set];
    if (NSUserDefaults::standardUserDefaults().boolForKey(extra.key)) {
        for (size_t i = 0; i < kMainViews.size(); ++i) {
            if (renderer->checkOnInBetweenImagesFromView(kMainViews[i], extra.targets[i], true)) {
                if (auto screen = loadingScreen())
                    screen->advanceLoadingDisplayByTurn();
            }
        }
        // Attached under the renderer's lock: a task that is still queued or
        // rendering runs the next step when it ends; otherwise nothing is left
        // to wait for and the next step runs now.
        if (renderer->setCallbackOnLastTask(weakSelf<MainInBetweenLoader>(), next))
            return;
    }
    next();
}

std::function<void()> MainInBetweenLoader::step(void (MainInBetweenLoader::*member)())
{
    auto weak = weakSelf<MainInBetweenLoader>();
    return [weak, member] {
        if (auto self = weak.lock())
            ((*self).*member)();
    };
}

void MainInBetweenLoader::createImagesSuperior() { createExtraTurns(0, step(&MainInBetweenLoader::createImagesInferior)); }
void MainInBetweenLoader::createImagesInferior() { createExtraTurns(1, step(&MainInBetweenLoader::createImagesCross)); }
void MainInBetweenLoader::createImagesCross() { createExtraTurns(2, step(&MainInBetweenLoader::createImagesTrans)); }
void MainInBetweenLoader::createImagesTrans() { createExtraTurns(3, step(&MainInBetweenLoader::endOfExtraTurns)); }

std::shared_ptr<MainScreenLink> MainInBetweenLoader::loadingScreen()
{
    // Taken from the store when first needed; a new main screen (a new run
    // of the start-up in the same process) brings its own display.
    auto screen = m_loadingScreen.lock();
    if (!screen)
        m_loadingScreen = screen = MainScreenLink::fromStore();
    return screen;
}

void MainInBetweenLoader::endOfExtraTurns()
{
    // A cached turn advances the bar by less than the frames it stands for, so
    // the sum can stop short of 1; the end of the chain is the real end.
    if (auto screen = loadingScreen())
        screen->finishLoadingDisplay();
}

void MainInBetweenLoader::clearCachedImages()
{
    // Every change of the layer mix purges, even before a first quarter turn
    // is built: frames cached under an earlier mix must never be shown.
    NSRunLoop::mainRunLoop().postAndWait([] { SystemAreaLoader::center()->removeOldCacheOfImages(); });
}
