/*
 * Turns the part tree into a flat list of picture jobs, each part before its children. Each view
 * gives one job for itself and, if it has frame folders, eight more between it and its main view;
 * parts with quarter frames add the turns between the four main views. The jobs point at the
 * parts, so the tree must outlive the list.
 */
#include "PicturePlan.h"

#include "DemoContent.h"
#include "DemoViews.h"
#include "PartTree.h"

namespace {

struct Quarter {
    char const* from;
    char const* to;
};
// The pairs close a full turn, each starting where the one before ended.
constexpr Quarter quarters[] = { { "Anterior", "Lateral" }, { "Lateral", "Posterior" }, { "Posterior", "Medial" }, { "Medial", "Anterior" } };

void planPart(PartSpec const& part, PartTree const& tree, std::vector<PictureJob>& jobs)
{
    std::string folder = part.folder();
    Framing const& framing = tree.framingOf(part);
    for (auto const& view : part.views) {
        std::string main = mainViewOf(view);
        // A negative step means the header is not a main view, so the label gives no angle.
        int step = stepOfMainView(view.header);
        std::string frameLine = step >= 0 ? "step " + std::to_string(step) + " (" + std::to_string(step * 10) + " deg)" : "view picture";
        jobs.push_back({ folder + "/" + view.header + ".png", &part, poseTowards(main, view.header, 1, framing), view.header, frameLine });
        for (int k = 1; k <= 8; ++k) {
            std::string frame = "frame " + std::to_string(k) + " of 8";
            if (view.frames == FrameFolders::Forward) {
                // The way is cut into ninths: frame 1 lies at 1/9 and frame 8 at 8/9, as 0 and 1
                // are the main view and the view itself. File names end in 10 to 80.
                jobs.push_back({ folder + "/" + main + "/" + view.header + "_" + std::to_string(k) + "0.png", &part, poseTowards(main, view.header, k / 9.0, framing),
                    main + " > " + view.header, frame + " from " + main });
            } else if (view.frames == FrameFolders::Reverse) {
                // Reverse folders hold the turn back: frame 1 lies next to the view.
                jobs.push_back({ folder + "/" + view.header + "/" + main + "_" + std::to_string(k) + "0.png", &part, poseTowards(main, view.header, (9 - k) / 9.0, framing),
                    view.header + " > " + main, frame + " back to " + main });
            }
        }
    }
    if (part.quarterFrames && part.views.size() >= 4) {
        for (auto quarter : quarters) {
            for (int k = 1; k <= 8; ++k) {
                // One step is 10 degrees, so the frames lie 10 to 80 degrees past the quarter's
                // first view.
                int step = stepOfMainView(quarter.from) + k;
                jobs.push_back({ folder + "/" + quarter.from + "/" + quarter.to + "_" + std::to_string(k) + "0.png", &part, poseAtStep(step),
                    std::string(quarter.from) + " > " + quarter.to, "step " + std::to_string(step) + " (" + std::to_string(step * 10) + " deg), frame " + std::to_string(k) });
            }
        }
    }
    for (auto const& child : part.children)
        planPart(child, tree, jobs);
}

}

std::vector<PictureJob> planPictures(PartSpec const& root, PartTree const& tree)
{
    std::vector<PictureJob> jobs;
    planPart(root, tree, jobs);
    return jobs;
}
