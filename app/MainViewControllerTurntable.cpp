// The turntable's pictures and the idle state of the screen: the part of the
// view change that start-up and the end of a part change rely on.

#include "engine/MainTransitionView.h"
#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "engine/CUIImageView.h"
#include "engine/FramePictures.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "engine/MainInBetweenLoader.h"
#include "platform/uikit/UIImageView.h"

#include <optional>
#include <string>

namespace {

struct Quarter {
    int first;
    const char* from;
    const char* to;
};

// Steps 1..8 past each main view, and the main view the quarter turns to.
constexpr Quarter kQuarters[] = {
    { 0, "Anterior", "Lateral" },
    { 9, "Lateral", "Posterior" },
    { 18, "Posterior", "Medial" },
    { 27, "Medial", "Anterior" },
};

std::string folderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string resourcePath(const std::string& relative)
{
    return FramePictures::resourcesDirectory() + "/" + relative;
}

// The bundle frame of a step between main views; nothing on a main view.
std::optional<std::string> quarterFrame(const std::string& src, int step)
{
    step = (step % 36 + 36) % 36;
    for (auto& quarter : kQuarters) {
        int k = step - quarter.first;
        if (k >= 1 && k <= 8) {
            auto folder = folderOf(src);
            auto base = (folder.empty() ? std::string() : folder + "/") + quarter.from;
            return base + "/" + quarter.to + "_" + std::to_string(k) + "0.png";
        }
    }
    return std::nullopt;
}

// How far from a main view a damaged view picture is replaced: the frames of
// the two quarter turns beside it, nearest first.
constexpr int kNearestFrameReach = 8;

}

UIImageRef MainViewController_Pad::getImageWithIndex(int step) const
{
    return MainInBetweenLoader::center()->imageForStep(step);
}

UIImageRef MainViewController_Pad::getImageWithGlobalAndSrc(const std::string& src) const
{
    int step = globalIndex;
    if (auto frame = quarterFrame(src, step))
        return UIImage::imageWithContentsOfFile(resourcePath(*frame));
    // On a main view the picture is the view's own. When it is damaged the
    // user sees the nearest frame that loads rather than a black picture.
    if (auto picture = FramePictures::loadPicture(resourcePath(src)))
        return picture;
    for (int distance = 1; distance <= kNearestFrameReach; ++distance) {
        for (int neighbour : { step + distance, step - distance }) {
            auto frame = quarterFrame(src, neighbour);
            if (auto picture = frame ? UIImage::imageWithContentsOfFile(resourcePath(*frame)) : nullptr)
                return picture;
        }
    }
    return nullptr;
}

bool MainViewController_Pad::inMainView()
{
    return globalIndex == 0 || globalIndex == 9 || globalIndex == 18 || globalIndex == 27;
}

bool MainViewController_Pad::noNeed() const
{
    auto logic = Logic::center();
    return logic->needIndexView() == -1 && logic->needIndexViewLast() == -1 && !logic->needNameViewLast();
}

void MainViewController_Pad::touchesOn()
{
    m_touchesOFF.store(false);
    m_mainViewInScrollView->setUserInteractionEnabled(true);
}

void MainViewController_Pad::enableInteraction()
{
    view()->setUserInteractionEnabled(true);
}
