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

UIImageRef resourceImage(const std::string& relative)
{
    return UIImage::imageWithContentsOfFile(FramePictures::resourcesDirectory() + "/" + relative);
}

}

UIImageRef MainViewController_Pad::getImageWithIndex(int step) const
{
    return MainInBetweenLoader::center()->imageForStep(step);
}

UIImageRef MainViewController_Pad::getImageWithGlobalAndSrc(const std::string& src) const
{
    int step = globalIndex;
    for (auto& quarter : kQuarters) {
        int k = step - quarter.first;
        if (k >= 1 && k <= 8) {
            auto folder = folderOf(src);
            auto base = (folder.empty() ? std::string() : folder + "/") + quarter.from;
            return resourceImage(base + "/" + quarter.to + "_" + std::to_string(k) + "0.png");
        }
    }
    return resourceImage(src);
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
